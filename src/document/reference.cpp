// SPDX-License-Identifier: MIT
#include "document/reference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "document/qelt_print_doc.h"
#include "text/format_thousands.h"

namespace {

// Levels are written in tenths or hundredths of a dB; their difference in binary can lie a
// hair beyond a limit the files meet exactly, and a point that touches the band is within it.
const double kLimitMargin = 1e-9;

}  // namespace

Verdict JudgeMeasurement(const double* freqs, const double* levels, const ReferenceTrace& ref) {
    Verdict v;
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k)
        if (freqs[k] != ref.freqs[k]) {
            v.kind = Verdict::kOtherFrequencies;
            return v;
        }
    double largest = -1.0;
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
        const double d = levels[k] - ref.levels[k];
        v.outside[k] =
            d > ref.tolerance.upper + kLimitMargin || d < -ref.tolerance.lower - kLimitMargin;
        if (v.outside[k])
            v.kind = Verdict::kFail;
        if (std::fabs(d) > largest) {
            largest = std::fabs(d);
            v.point = k;
            v.freq = freqs[k];
            v.deviation = d;
        }
    }
    return v;
}

namespace {

// One limit: an optional sign, then a decimal number that is not negative once the sign is
// taken off; the sign only says on which side, since each limit has its own.
int ReadLimit(std::string text, char sign, double& out) {
    if (!text.empty() && (text[0] == sign))
        text.erase(0, 1);
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return 0;
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out) && out < 1e6;
}

}  // namespace

int ReadTolerance(const std::string& text, Tolerance& out) {
    const std::string::size_type comma = text.find(',');
    Tolerance t;
    if (comma == std::string::npos) {
        if (!ReadLimit(text, '+', t.upper))
            return 0;
        t.lower = t.upper;
    } else if (!ReadLimit(text.substr(0, comma), '+', t.upper) ||
               !ReadLimit(text.substr(comma + 1), '-', t.lower)) {
        return 0;
    }
    out = t;
    return 1;
}

std::string ToleranceText(const Tolerance& tolerance) {
    return "+" + FormatTenths(tolerance.upper) + " / -" + FormatTenths(tolerance.lower) + " dB";
}

std::string ToleranceValue(const Tolerance& tolerance) {
    // Every digit that was typed comes back: the band kept to the next run is the one chosen.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g,%.15g", tolerance.upper, tolerance.lower);
    return text;
}

namespace {

std::string Frequency(double freq) {
    std::string text;
    FormatThousands(text, freq);
    return text;
}

}  // namespace

std::string VerdictText(const Verdict& verdict) {
    if (verdict.kind == Verdict::kOtherFrequencies)
        return "判定不可（周波数が基準と異なります）";
    return std::string(verdict.kind == Verdict::kPass ? "合格" : "不合格") + "  No. " +
           std::to_string(verdict.point + 1) + "  " + Frequency(verdict.freq) + " Hz  " +
           FormatTenths(verdict.deviation) + " dB";
}

std::string VerdictWord(const Verdict& verdict) {
    switch (verdict.kind) {
        case Verdict::kPass:
            return "pass";
        case Verdict::kFail:
            return "fail, " + FormatTenths(verdict.deviation) + " dB at " +
                   Frequency(verdict.freq) + " Hz";
        default:
            return "not compared, the frequencies differ from the reference";
    }
}

namespace {
std::shared_ptr<const ReferenceTrace> g_runReference;
}

void SetRunReference(std::shared_ptr<const ReferenceTrace> reference) {
    g_runReference = std::move(reference);
}

std::shared_ptr<const ReferenceTrace> RunReference() {
    return g_runReference;
}

void CQeltPrintDoc::SetReference(std::shared_ptr<const ReferenceTrace> reference) {
    m_reference = std::move(reference);
}

int CQeltPrintDoc::GetVerdict(Verdict& out) const {
    if (!m_reference || !m_dataValid)
        return 0;
    out = JudgeMeasurement(m_freqs, m_levels, *m_reference);
    return 1;
}
