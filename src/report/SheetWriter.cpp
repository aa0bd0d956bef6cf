/*
 * Turns a setup into an HTML page and stores it as PDF or HTML, as the path's suffix decides. Both
 * formats end in WriteFileAtomically, which gets the finished bytes; the PDF is first printed into
 * memory. One page layout feeds both the text layout and the PDF writer, so the two agree on the
 * printable area.
 */
#include "report/SheetWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <vector>

#include "document/FileIo.h"

namespace corvane {

namespace {

constexpr int kResolution = 300;
const QMarginsF kMarginsMm(15, 15, 15, 15);

}  // namespace

QPageLayout SetupSheetPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm,
                       QPageLayout::Millimeter);
}

void LayOutSetupSheet(QTextDocument& document, const std::string& html) {
    document.setHtml(QString::fromStdString(html));
    // A4 is 595 x 842 points; 15 mm, about 42.5 points, off each side leaves about 510 x 757. With
    // a page size set, print keeps this layout instead of reflowing the text with margins of its
    // own.
    document.setPageSize(SetupSheetPageLayout().paintRect(QPageLayout::Point).size());
    document.setDocumentMargin(0);
}

bool WriteSetupSheetPdf(const std::string& html, const std::string& path, std::string& error,
                        const char* title) {
    // Laid out in memory, so the file goes through the one safe writer.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer is destroyed at the end of this block, so the PDF is complete before the
        // buffer is closed and pdf is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(SetupSheetPageLayout());
        writer.setTitle(QString::fromUtf8(title));
        writer.setCreator(QStringLiteral("RK7 Corvane Programmer"));
        QTextDocument document;
        LayOutSetupSheet(document, html);
        document.print(&writer);
    }
    buffer.close();
    const auto* data = reinterpret_cast<const std::uint8_t*>(pdf.constData());
    return WriteFileAtomically(path, std::span(data, static_cast<std::size_t>(pdf.size())), error);
}

bool WriteSetupSheetHtml(const std::string& html, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> bytes(html.begin(), html.end());
    return WriteFileAtomically(path, bytes, error);
}

bool WriteSetupSheet(const CSetup& setup, const SetupSheetInfo& info, const std::string& path,
                     std::string& error) {
    // Only the text after the last dot counts: plan.v2.PDF gives pdf.
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    const std::string html = SetupSheetHtml(setup, info);
    if (suffix == QLatin1String("pdf")) return WriteSetupSheetPdf(html, path, error);
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return WriteSetupSheetHtml(html, path, error);
    error = path + ": the sheet is written as .pdf or .html";
    return false;
}

}  // namespace corvane
