#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of every harness into fuzz/corpus/<harness>/.

Files named by a hash beside the seeds are inputs that long fuzzing runs found to reach new
code, merged in with libFuzzer's -merge=1; this script leaves them alone.

The seeds are small files that reach the interesting paths at once: valid measurement files
and saved data files, every kind of line end, damaged lines, the numbers that conversions get
wrong, and settings files with each line damaged in turn. Run it again after changing a seed;
the files it writes are committed.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def points(n=251, fmt="{f},{l}", end=b"\r\n", start=1000.0, step=40.0):
    lines = []
    for k in range(n):
        f = start + step * k
        lev = -((k * 7) % 53) + 0.25 * (k % 4)
        lines.append(fmt.format(f=repr(f) if f != int(f) else int(f), l=lev).encode())
    return end.join(lines) + end


VALID = points()
SAVED = VALID + b"2003-7-5  9:05\r\nfirst comment\r\nsecond\r\nthird\r\n"


def with_line(data, index, text):
    lines = data.split(b"\r\n")
    lines[index] = text
    return b"\r\n".join(lines)


def number_cases():
    cases = {}
    for name, text in [
        ("nan", b"nan"), ("inf", b"inf"), ("neg_inf", b"-inf"), ("big", b"1e309"),
        ("neg_big", b"-1e309"), ("tiny", b"1e-400"), ("hex", b"0x1p3"),
        ("digits30", b"123456789012345678901234567890"), ("max", b"1.7976931348623157e+308"),
    ]:
        cases["num_" + name] = with_line(with_line(VALID, 0, text + b"," + text), 125,
                                         b"5," + text)
    cases["num_comma_decimal"] = with_line(VALID, 3, b"1,5")
    return cases


def data_seeds():
    seeds = {
        "valid": VALID,
        "saved": SAVED,
        "saved_date_only": VALID + b"2003-7-5  9:05\r\n",
        "saved_gap": VALID + b"date\r\n\r\nsecond\r\n",
        "saved_long_comment": VALID + b"date\r\n" + b"c" * 256 + b"\r\nnext\r\n",
        "lines_250": points(250),
        "no_last_end": VALID[:-2],
        "lf_only": points(end=b"\n"),
        "cr_only": points(end=b"\r"),
        "mixed_ends": VALID.replace(b"\r\n", b"\n", 40).replace(b"\r\n", b"\r", 40),
        "form_feed": points(end=b"\f"),
        "tab_fields": points(fmt="{f}\t{l}"),
        "blanks": points(fmt="  {f} ,  {l}  "),
        "third_field": points(fmt="{f},{l},7"),
        "semicolon": points(fmt="{f};{l}"),
        "descending": points(start=20000.0, step=-40.0),
        "fractional_freq": points(start=1234.9, step=0.5),
        "bom": b"\xef\xbb\xbf" + VALID,
        "nul_bytes": with_line(VALID, 10, b"10\x0020,5"),
        "nul_first": with_line(VALID, 10, b"\x00100,5"),
        "ctrl_z": with_line(VALID, 200, b"\x1a"),
        "empty_line": with_line(VALID, 100, b""),
        "long_line": with_line(VALID, 7, b"9" * 300),
        "line_256": with_line(VALID, 7, b"8" * 256),
        "field_35": with_line(VALID, 8, b"1" * 35 + b",5"),
        "high_bytes": with_line(VALID, 9, b"\x82\xa0\x0a\x82\xa0,\xff\x0d\x81"),
        "lone_ends": b"1,1\n\n2,2\r 3\r\t4\n\x805,5\r\n" + VALID,
        "empty": b"",
    }
    seeds.update(number_cases())
    return seeds


def settings_seeds():
    good = [b"Qelt Print Data V1.001", b"255", b"2", b"65280", b"0", b"16711680", b"1", b"0",
            b"0", b"0", b"0", b"/opt/qelt/qelt_data.csv", b"QELT Data Print", b"/opt/qelt/"]
    join = lambda ls: b"\r\n".join(ls) + b"\r\n"
    seeds = {"settings": join(good), "settings_no_last_end": join(good)[:-2],
             "settings_15": join(good + [b"extra"]),
             "settings_13": join(good[:13]),
             "settings_header_case": join([good[0].lower()] + good[1:]),
             "settings_header_blank": join([good[0] + b" "] + good[1:]),
             "settings_extremes": join(good[:1] + [b"-2147483648", b"2147483647", b"99999999999",
                                                    b"-99999999999", b"4294967295", b"-1"] +
                                       good[7:]),
             "settings_letters": join(good[:1] + [b"abc", b" -12abc"] + good[3:]),
             "settings_long_text": join(good[:11] + [b"p" * 300] + good[12:])}
    for i in range(len(good)):
        seeds["settings_empty_%02d" % (i + 1)] = join(good[:i] + [b""] + good[i + 1:])
        seeds["settings_nul_%02d" % (i + 1)] = join(good[:i] + [b"\x00" + good[i]] + good[i + 1:])
    return seeds


def line_seeds():
    lines = [b"1000,-3.5", b" 1000 , -3.5 ", b"1000\t-3.5", b"1000,-3.5,7", b"1000;-3.5", b"",
             b"   ", b"1" * 35 + b",5", b"nan,inf", b"1e309,-1e309", b"1e-400,0x1p3", b"1,5",
             b"123456789012345678901234567890,1", b"\x82\xa0,\xff", b"-.5e-3,+.e5", b"1e,2e+"]
    return {"lines": b"\n".join(lines), "single": b"1000,-3.5", "long": b"9" * 100}


def text_write_seeds():
    texts = [b"1000,-3.5", b"", b"a\rb", b"a\n b", b"a\r\x80", b"end\r", b"end\n", b"\x1a",
             b"f\x0cg", b"x" * 256, b"y" * 300, b"\xef\xbb\xbf" + b"z", b"tab\r\tx", b"\r\n"]
    return {"texts": b"\x00".join(texts), "one": b"Qelt Print Data V1.001",
            "full_lines": b"\x00".join([b"w" * 256] * 4)}


def command_line_seeds():
    lines = [b'"/opt/qelt/qeltprint"', b'"/opt/qelt/QeltPrint.EXE"', b'"/opt/qelt/QeltPrint.exe" -D',
             b'"/opt/my.exe.files/QeltPrint.exe"', b"/opt/qelt/qeltprint", b'"/opt/qelt/qeltprint',
             b'""', b'"/"', b'"/x/.exe"', b'"prog.ini"', b'qeltprint "/data/file.csv"',
             b'"/opt/\x82\x5c/qeltprint"']
    return {"cl_%02d" % i: line for i, line in enumerate(lines)}


def program_options_seeds():
    """Command lines as argv holds them, the arguments separated by 0 bytes."""
    lines = [
        ["--exp", "o.pdf", "m.csv"],
        ["--export=out/", "--for", "svg", "-j", "4", "a.csv", "b.csv"],
        ["--vers"],
        ["-?"],
        ["--p", "m.csv"],
        ["--w"],
        ["-D", "--export", "o.pdf"],
        ["--export=", "m.csv"],
        ["--export", "-", "--format", "png", "-"],
        ["-display", ":1", "-style", "Fusion", "-session", "id", "m.csv"],
        ["--", "-x.csv", "--export"],
        ["--watch", "--print", "--", "-m.csv"],
        ["--exprot", "o.pdf"],
        ["--verify", "--layout", "screen", "m.csv"],
        ["--help", "x"],
    ]
    return {"po_%02d" % i: b"\0".join(a.encode() for a in args) for i, args in enumerate(lines)}


def bounded_read_seeds():
    """The first byte: bit 7 for 241 to 256 lines (the low four bits added), else 1 to 64 lines
    (the low six bits plus one); bit 6 repeats the rest past the end of the bounded read."""
    settings = settings_seeds()
    return {
        "import_saved": bytes([0x80 | 14]) + SAVED,
        "import_full_lines": bytes([0x80 | 0x40 | 14]) + b"x" * 256 + b"\r\n",
        "settings": bytes([13]) + next(iter(settings.values())),
        "full_line_crlf": bytes([0x40 | 2]) + b"X" * 256 + b"\r\n",
        "full_line_lone_cr_space": bytes([0x40]) + b"X" * 256 + b"\r ",
        "line_255_lf_lf": bytes([0x40 | 5]) + b"Y" * 255 + b"\n\n",
        "ctrl_z_at_bound": bytes([0]) + b"Z" * 256 + b"\r\n\x1a",
        "cr_last": bytes([0]) + b"W" * 256 + b"\r",
    }


def date_line_seeds():
    """Date lines as the document writes them, padded, out of range and damaged."""
    return {
        "date_own_form": b"2026-12-20  15:03",
        "date_short_fields": b"2003-7-5  9:05",
        "date_one_blank": b"2026-1-2 3:04",
        "date_month_13": b"2026-13-2  3:04",
        "date_minute_60": b"2026-1-2  3:60",
        "date_five_digit_year": b"20261-1-2  3:04",
        "date_trailing_text": b"2026-1-2  3:04 x",
        "date_no_blank": b"2026-1-23:04",
        "date_sign": b"2026-+1-2  3:04",
        "date_full_width": "２０２６-１-２  ３:０４".encode(),
        "date_empty": b"",
        "date_cr_inside": b"2026-1-2\r  3:04",
    }


def number_edit_seeds():
    """Texts of the number edits: ASCII and full-width digits, blanks of both kinds, the 32-bit
    edge, and bytes that only look like full-width digits."""
    return {
        "ascii": b"12",
        "blanks": b" \t 7 \t",
        "full_width": "１２".encode(),
        "ideographic_spaces": "\u3000３\u3000".encode(),
        "mixed": "1２3".encode(),
        "max": b"4294967295",
        "max_plus_one": b"4294967296",
        "full_width_max_plus_one": "４２９４９６７２９６".encode(),
        "leading_zeros": b"000000000000000000001",
        "minus": b"-1",
        "inner_blank": b"1 2",
        "cut_full_width": b"\xef\xbc",
        "full_width_colon": b"\xef\xbc\x9a",
        "empty": b"",
    }


def watch_seeds():
    """Scripts of the measurement watch: a byte for the poll (bit 0), one for a measurement at
    the start (bit 0), then steps, each a byte whose rest by 9 picks it: 0 in place and 1 by
    rename (a seed byte follows), 2 halve, 3 grow (a length and the bytes), 4 remove, 5 the taken
    one again, 6 touch, 7 any bytes (a length in 32s and the bytes), 8 take (bit 0) or pass over."""
    take, passover = bytes([8, 1]), bytes([8, 0])
    cycle = bytes([0, 7]) + take + bytes([1, 9]) + bytes([2]) + bytes([0, 9]) + take + bytes([5, 6, 4])
    return {
        "inotify_cycle": bytes([0, 1]) + cycle,
        "poll_cycle": bytes([1, 1]) + cycle,
        "half_then_whole": bytes([0, 0, 2, 0, 3, 2, 0, 3]) + passover + bytes([6]) + take,
        "grow_with_date": bytes([0, 1, 0, 4, 3, 18]) + b"2026-12-20  9:00\r\n" + take + bytes([3, 1, 0]),
        "raw_lines": bytes([1, 0, 7, 1]) + b"1,2\r\n" * 6 + b"\r\n" * 2,
    }


def write(harness, seeds):
    folder = os.path.join(CORPUS, harness)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    data = data_seeds()
    settings = settings_seeds()
    write("fuzz_text_file", {**data, **settings})
    write("fuzz_parse_line", line_seeds())
    write("fuzz_import_draw", data)
    write("fuzz_round_trip", data)
    write("fuzz_settings_draw", settings)
    write("fuzz_text_write", text_write_seeds())
    write("fuzz_command_line", command_line_seeds())
    write("fuzz_bounded_read", bounded_read_seeds())
    write("fuzz_program_options", program_options_seeds())
    write("fuzz_print_file_name", date_line_seeds())
    write("fuzz_number_edit", number_edit_seeds())
    write("fuzz_measurement_watch", watch_seeds())


if __name__ == "__main__":
    main()
