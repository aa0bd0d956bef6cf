// The setup sheet as Print and Export PDF lay it out on the page: the 68 zones' grid ends
// with its right border on the page, and its heading stands clear of the table above.

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "document/Setup.h"
#include "document/SetupSheet.h"
#include "report/SheetWriter.h"

using namespace corvane;

namespace {

CSetup Sample(int audioClass, int splitters) {
    CSetup setup;
    setup.settings[kSettingAudioClass] = audioClass;
    setup.settings[kSettingSplitters] = splitters;
    setup.zoneNames[0] = "Lobby";
    setup.zoneComponents[0] = {1, 2, 0, 0, 0};
    for (int i = 0; i < kBackgroundMusicZones; i += 3) setup.backgroundMusic[i] = 1;
    return setup;
}

QList<QTextTable*> Tables(QTextDocument& document) {
    QList<QTextTable*> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) tables << table;
    }
    return tables;
}

// The page as printed, at one pixel a point, white where nothing is drawn.
QImage DrawPage(QTextDocument& document) {
    QImage page(document.pageSize().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    document.drawContents(&painter, QRectF(QPointF(0, 0), document.pageSize()));
    return page;
}

// Anything drawn: text, a line, a coloured cell.
bool Ink(const QImage& page, int x, int y) {
    return qGray(page.pixel(x, y)) < 235;
}

// A pixel of a grey rule (not a coloured cell).
bool Rule(const QImage& page, int x, int y) {
    const QRgb p = page.pixel(x, y);
    return qGray(p) < 235 && qAbs(qRed(p) - qGreen(p)) < 16 && qAbs(qGreen(p) - qBlue(p)) < 16;
}

QTextBlock Heading(QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text() == text) return block;
    }
    return {};
}

}  // namespace

class SheetLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void tablesFitThePageAndHeadingsHaveRoom_data() {
        QTest::addColumn<int>("audioClass");
        QTest::addColumn<int>("splitters");
        QTest::newRow("Class A, 1 splitter") << 0 << 1;
        QTest::newRow("Class B, 17 splitters") << 1 << 17;
    }
    void tablesFitThePageAndHeadingsHaveRoom() {
        QFETCH(int, audioClass);
        QFETCH(int, splitters);
        QTextDocument document;
        LayOutSetupSheet(document, SetupSheetHtml(Sample(audioClass, splitters), {"Hotel", ""}));
        QAbstractTextDocumentLayout* layout = document.documentLayout();
        const QList<QTextTable*> tables = Tables(document);
        QCOMPARE(tables.size(), 3);  // the facts, the logical zones, the 68 zones
        // "Zones 1 to 68" stands clear of the logical zones' last line.
        const QTextBlock heading = Heading(document, QStringLiteral("Zones 1 to 68"));
        QVERIFY(heading.isValid());
        const QRectF headingBox = layout->blockBoundingRect(heading);
        const QImage page = DrawPage(document);
        int lastLine = int(headingBox.top()) - 1;
        while (lastLine > 0) {
            bool drawn = false;
            for (int x = 0; x < page.width() && !drawn; ++x) drawn = Ink(page, x, lastLine);
            if (drawn) break;
            --lastLine;
        }
        const int room = int(headingBox.top() + headingBox.height() / 4) - lastLine;
        QVERIFY2(room >= 12, qPrintable(QString::number(room)));
        // Each row of the 68 zones ends with its right border on the page: nothing of the
        // row (the last zone's number) stands right of the last line that crosses it.
        const QRectF zones = layout->frameBoundingRect(tables[2]);
        const int top = int(zones.top()) + 6;
        const int bottom = int(zones.top() + zones.height() / 2);  // well inside the grid
        int border = -1;
        for (int x = page.width() - 1; x > 0 && border < 0; --x) {
            bool line = true;
            for (int y = top; y <= bottom && line; ++y) line = Rule(page, x, y);
            if (line) border = x;
        }
        QVERIFY(border > page.width() * 3 / 4);
        for (int x = border + 1; x < page.width(); ++x) {
            for (int y = top; y <= bottom; ++y)
                QVERIFY2(!Ink(page, x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
};

QTEST_MAIN(SheetLayoutTest)
#include "SheetLayoutTest.moc"
