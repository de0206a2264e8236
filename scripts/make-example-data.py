#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes examples/qelt_data.csv: what the QELT unit saves after a linear sweep of a small
full-range loudspeaker driver, 100 Hz to 25.1 kHz in 100 Hz steps, 251 lines ended by CR LF.

The response: the driver's bass resonance as a second-order high-pass (fs 180 Hz, Qts 1.1),
a cone break-up peak near 9 kHz, the fourth-order treble roll-off of the voice-coil
inductance and the cone mass above 11.5 kHz, and a little baffle-diffraction ripple.
"""
import cmath
import math
import pathlib


def biquad_peak(f, f0, q, gain_db):
    # The magnitude of a peaking filter, evaluated on the analogue prototype.
    a = 10 ** (gain_db / 40)
    s = 1j * f / f0
    return (s * s + s * a / q + 1) / (s * s + s / (a * q) + 1)


def response_db(f):
    s_hp = 1j * f / 180.0
    hp = (s_hp * s_hp) / (s_hp * s_hp + s_hp / 1.1 + 1)
    s_lp = 1j * f / 11500.0
    lp2 = 1 / (s_lp * s_lp + s_lp / 0.54 + 1)
    lp = lp2 * (1 / (s_lp * s_lp + s_lp / 1.31 + 1))  # fourth order, Butterworth-like
    peak = biquad_peak(f, 9000.0, 2.5, 4.5)
    ripple = 0.6 * math.sin(2 * math.pi * f / 2300.0) * math.exp(-f / 12000.0)
    h = hp * lp * peak
    return 20 * math.log10(abs(h)) + ripple - 1.8


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "examples" / "qelt_data.csv"
    lines = []
    for k in range(251):
        f = 100 * (k + 1)
        lines.append("%d,%.2f\r\n" % (f, response_db(f)))
    out.write_bytes("".join(lines).encode("ascii"))


if __name__ == "__main__":
    main()
