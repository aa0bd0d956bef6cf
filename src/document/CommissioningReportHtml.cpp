/*
 * Turns a filled CommissioningReport into one HTML page, returned as a string.
 * CommissioningReportHtml writes the head and then calls the section functions in page order, each
 * appending to the same stream and closing the tables and lists it opens. Nothing is judged here:
 * faults, remarks and the verdict come ready in the report and only get their wording and marking.
 * The small helpers return finished HTML, so their results go into the stream as they are.
 */
#include "document/CommissioningReportHtml.h"

#include <sstream>

#include "document/SetupSheet.h"
#include "document/TraceNames.h"

namespace corvane {

namespace {

// Marked in words as well as in colour, so a copy in black and white still shows them.
constexpr const char* kFaultStyle = "color:#b00000; font-weight:bold";
// Only the opening tag with the shared look: whoever writes it must also write the closing table
// tag.
constexpr const char* kTable =
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
    "style=\"border-collapse:collapse; margin-bottom:14px\">\n";

// Report strings pass through here on their way into the markup; a new field that holds typed or
// received text should do the same.
std::string Text(const std::string& utf8) {
    return HtmlUtf8Text(utf8);
}

// The result is HTML, because the fallback carries its own italic tags; putting it through Text
// again would treat those tags as plain text.
std::string OrNotReported(const std::optional<std::string>& text) {
    return text ? Text(*text) : std::string("<i>not reported</i>");
}

// Expects HTML, so callers convert report strings with Text first and pass fixed wording directly.
std::string Fault(const std::string& text) {
    return std::string("<span style=\"") + kFaultStyle + "\">FAULT: " + text + "</span>";
}

// A reading that is both a fault and a remark counts once.
std::size_t MarkedCount(const SplitterReading& splitter) {
    std::size_t n = 0;
    for (const UnitField& field : splitter.fields) n += field.fault || field.remark ? 1 : 0;
    return n;
}

// Writes both arguments unchanged: the label is meant for fixed wording, and the value must
// already be HTML.
void Row(std::ostringstream& out, const char* label, const std::string& html) {
    out << "<tr><td><b>" << label << "</b></td><td>" << html << "</td></tr>\n";
}

void Parties(std::ostringstream& out, const CommissioningReport& report) {
    // An empty entry is named as such, so a reader can tell a detail left out from a row that
    // failed to print.
    const auto shown = [](const std::string& text) {
        return text.empty() ? std::string("<i>not given</i>") : Text(text);
    };
    out << "<table cellpadding=\"2\">\n";
    Row(out, "Site", shown(report.parties.site));
    Row(out, "Customer", shown(report.parties.customer));
    Row(out, "Installer", shown(report.parties.installer));
    Row(out, "Setup",
        Text(report.setupName) +
            (report.setupPath.empty() ? "" : " (" + Text(report.setupPath) + ")"));
    if (!report.setupSha256.empty()) Row(out, "SHA-256 of the file", report.setupSha256);
    out << "</table>\n";
}

// The heading follows the healthy flag alone, not the lists: remarks can stand below a healthy
// verdict without turning it into NOT OK.
void VerdictSection(std::ostringstream& out, const UnitsVerdict& verdict) {
    out << "<h2>Verdict</h2>\n<p><b>"
        << (verdict.healthy ? std::string("Verdict: ") : std::string("Verdict: NOT OK: "))
        << Text(verdict.summary) << "</b></p>\n";
    if (!verdict.problems.empty()) {
        out << "<ul>\n";
        for (const std::string& problem : verdict.problems)
            out << "<li>" << Fault(Text(problem)) << "</li>\n";
        out << "</ul>\n";
    }
    for (const std::string& remark : verdict.remarks)
        out << "<p><i>Remark: " << Text(remark) << "</i></p>\n";
}

void Controller(std::ostringstream& out, const CommissioningReport& report) {
    out << "<h2>What the Zone Controller holds</h2>\n<p>";
    switch (report.held) {
        case HeldState::kRead:
            if (report.differences.empty()) {
                out << "<b>verified</b>: the Zone Controller holds this setup.";
            } else {
                // A list cannot stand inside a paragraph, so the open one is closed first and a
                // new one begun after the list; the closing tag at the function's end then fits
                // every case.
                out << Fault("the Zone Controller does not hold this setup") << "</p>\n<ul>\n";
                for (const std::string& line : report.differences)
                    out << "<li>" << Text(line) << "</li>\n";
                out << "</ul>\n<p>";
            }
            // A configuration that was read may still come with a problem text; it is added as a
            // sentence of its own, whether or not differences were found.
            if (!report.heldProblem.empty())
                out << " The controller reports " << Text(report.heldProblem) << ".";
            break;
        case HeldState::kNeverProgrammed:
            out << Fault("the Zone Controller holds no configuration");
            break;
        // Both states share one sentence and differ in the word from HeldStateText: "its
        // configuration was unreadable" or "its configuration was not read", with the reason in
        // brackets when there is one.
        case HeldState::kUnreadable:
        case HeldState::kNotRead:
            out << Fault(std::string("its configuration was ") + HeldStateText(report.held) +
                         (report.heldProblem.empty() ? "" : " (" + Text(report.heldProblem) + ")"));
            break;
    }
    out << "</p>\n";
}

void UnitsSection(std::ostringstream& out, const CommissioningReport& report) {
    const UnitsReading& units = report.units;
    out << "<h2>Units</h2>\n"
        << kTable
        << "<tr><th width=\"16%\">Unit</th><th width=\"14%\">Firmware</th>"
           "<th width=\"20%\">Serial number</th><th>Status</th></tr>\n";
    out << "<tr><td>Zone Controller</td><td>" << OrNotReported(units.controllerFirmware)
        << "</td><td></td><td></td></tr>\n";
    for (const SplitterReading& splitter : units.splitters) {
        out << "<tr><td>Splitter " << splitter.unit << "</td><td>"
            << OrNotReported(splitter.firmware) << "</td><td>"
            << (splitter.serialInvalid ? std::string("<i>invalid</i>")
                                       : OrNotReported(splitter.serial))
            << "</td><td>";
        // An empty optional means no status record, which is different from false, a splitter the
        // controller could not reach. The missing record is a fault only if the status query was
        // answered; otherwise nothing is known about the unit and it reads "not read".
        if (!splitter.reachable) {
            out << (units.statusAnswered ? Fault("no status reported") : "<i>not read</i>");
        } else if (!*splitter.reachable) {
            out << Fault("does not answer the Zone Controller");
        } else if (MarkedCount(splitter) == 0 && !splitter.fields.empty()) {
            out << "all NORMAL (" << splitter.fields.size() << " readings)";
        } else {
            bool first = true;
            for (const UnitField& field : splitter.fields) {
                // The break goes before each reading except the first, so the cell does not end in
                // an empty line.
                if (!first) out << "<br/>";
                first = false;
                const std::string text = field.name + ": " + field.value;
                if (field.fault) {
                    out << Fault(Text(text));
                } else if (field.remark) {
                    out << "<b>REMARK: " << Text(text) << "</b>";
                } else {
                    out << Text(text);
                }
            }
        }
        out << "</td></tr>\n";
    }
    out << "</table>\n";
}

void Traces(std::ostringstream& out, const CommissioningReport& report) {
    out << "<h2>Diagnostic traces</h2>\n"
        << "<p>As last switched through this program on this installation; the Zone "
           "Controller cannot be asked.</p>\n"
        << kTable
        << "<tr><th width=\"40%\">Trace</th><th width=\"20%\">State</th>"
           "<th>Set</th></tr>\n";
    // The bit number is both the index into the report's traces and the key to the label, so
    // kTraceCount must not exceed kRecordedTraces, the size of that array.
    for (int bit = 0; bit < kTraceCount; ++bit) {
        const std::optional<TraceSetting>& trace = report.traces[bit];
        out << "<tr><td>" << Text(std::string(TraceLabel(bit))) << "</td><td>"
            << (trace ? (trace->on ? "on" : "off") : "not known") << "</td><td>"
            << (trace ? Text(TimeWithOffsetText(trace->time)) : std::string()) << "</td></tr>\n";
    }
    out << "</table>\n";
}

void LastProgrammingSection(std::ostringstream& out, const CommissioningReport& report) {
    out << "<h2>Last programming of this installation</h2>\n";
    // Must come before the dereference below; an installation with no recorded programming gets a
    // sentence instead of the table.
    if (!report.lastProgramming) {
        out << "<p>None is recorded by this program.</p>\n";
        return;
    }
    const SentSetup& sent = report.lastProgramming->sent;
    out << "<table cellpadding=\"2\">\n";
    Row(out, "Time", Text(report.lastProgramming->timeText));
    Row(out, "File", Text(sent.path));
    Row(out, "SHA-256", sent.sha256.empty() ? std::string("<i>not known</i>") : sent.sha256);
    Row(out, "Result", Text(sent.result));
    Row(out, "Read-back",
        !sent.readBackMatched   ? "not read back"
        : *sent.readBackMatched ? "matched what was sent"
                                : Fault("differed from what was sent"));
    out << "</table>\n";
}

}  // namespace

std::string CommissioningReportHtml(const CommissioningReport& report) {
    std::ostringstream out;
    // The character set is declared before the title, the first place where report text appears,
    // so that UTF-8 names are read correctly.
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/>\n<title>Commissioning "
           "report: "
        << Text(report.setupName) << "</title></head>\n<body>\n";
    out << "<h1>Commissioning report</h1>\n";
    out << "<p>Made " << Text(report.madeAt) << " by " << Text(report.programName) << " "
        << Text(report.programVersion) << "</p>\n";
    Parties(out, report);
    VerdictSection(out, report.verdict);
    out << "<h2>Setup</h2>\n" << SetupSheetBody(report.setup, true);
    Controller(out, report);
    UnitsSection(out, report);
    Traces(out, report);
    LastProgrammingSection(out, report);
    // The lines for signature and date are left blank to be filled in by hand on the printed page;
    // only the installer's name comes from the report.
    out << "<h2>Signature</h2>\n"
        << "<p>Installer: " << Text(report.parties.installer) << "</p>\n"
        << "<p>Signature: ______________________________ &nbsp; Date: __________________</p>\n"
        << "</body></html>\n";
    return out.str();
}

}  // namespace corvane
