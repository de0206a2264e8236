// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/resource_ids.h"
#include "document/reference.h"
#include "qt/window/app_run.h"
#include "qt/window/printer.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/qt_view_widget.h"

namespace {

// The colours the reference is drawn in: its curve and the marks of the points beyond its band.
const QRgb kReferenceCurve = qRgb(150, 180, 230);
const QRgb kMark = qRgb(220, 0, 0);

// The measurement's levels 6 dB lower from point 120 to 130: eleven points beyond a ±3 dB band.
std::shared_ptr<ReferenceTrace> ReferenceOf(const CQeltPrintDoc& doc) {
    auto ref = std::make_shared<ReferenceTrace>();
    ref->path = "/golden/unit-a.csv";
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
        ref->freqs[k] = doc.GetFreq(k);
        ref->levels[k] = doc.GetLevel(k) + (k >= 120 && k <= 130 ? 6.0 : 0.0);
    }
    return ref;
}

int Count(const QImage& image, QRgb colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += (rgb.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

std::string TextOf(const std::string& pdf) {
    const std::string txt = pdf + ".txt";
    const std::string command = "pdftotext '" + pdf + "' '" + txt + "'";
    return std::system(command.c_str()) == 0 ? ReadBytes(txt) : std::string();
}

class ReferenceOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteBytes(run.DataPath(), QeltFile(5.0)));
        ASSERT_TRUE(run.Start());
        pdf = run.folder.File("page.pdf");
        SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        SharedPrinter().setOutputFileName(QString::fromStdString(pdf));
    }
    void TearDown() override { SharedPrinter().setOutputFileName(QString()); }

    // The screen, the preview and the printed page, with or without the reference.
    struct Outputs {
        QImage screen, preview;
        std::string page;
    };
    Outputs Take() {
        Outputs out;
        run.View()->Invalidate(1);
        AppRun::Pump();
        out.screen = run.Window()->ViewWidget()->grab().toImage();
        run.Command(ID_FILE_PRINT_PREVIEW);
        QPrintPreviewWidget* preview = run.Window()->Preview();
        EXPECT_NE(preview, nullptr);
        if (preview) {
            preview->updatePreview();
            AppRun::Pump();
            out.preview = preview->grab().toImage();
            run.Window()->ClosePreview();
        }
        std::remove(pdf.c_str());
        run.Command(ID_FILE_PRINT_DIRECT);
        out.page = TextOf(pdf);
        return out;
    }

    AppRun run;
    std::string pdf;
};

// Every output of the window comes from the one drawing: with a reference each shows its curve,
// the marks and the texts; without, none of them.
TEST_F(ReferenceOutputTest, ScreenPreviewAndPrintShowTheReference) {
    const Outputs plain = Take();
    run.Doc()->SetReference(ReferenceOf(*run.Doc()));
    const Outputs with = Take();
    run.Doc()->SetReference(nullptr);
    const Outputs again = Take();

    EXPECT_EQ(Count(plain.screen, kReferenceCurve), 0);
    EXPECT_EQ(Count(plain.screen, kMark), 0);
    EXPECT_GT(Count(with.screen, kReferenceCurve), 200);
    EXPECT_GT(Count(with.screen, kMark), 20);
    EXPECT_EQ(again.screen, plain.screen);

    EXPECT_EQ(Count(plain.preview, kReferenceCurve), 0);
    EXPECT_GT(Count(with.preview, kReferenceCurve), 100);
    EXPECT_EQ(again.preview, plain.preview);

    ASSERT_FALSE(plain.page.empty()) << "pdftotext read the printed page";
    EXPECT_EQ(plain.page.find("基準"), std::string::npos);
    for (const char* text :
         {"判定", "不合格", "-6.0 dB", "基準", "unit-a.csv", "許容 +3.0 / -3.0 dB"})
        EXPECT_NE(with.page.find(text), std::string::npos) << text << "\n" << with.page;
    EXPECT_EQ(again.page, plain.page);
}

}  // namespace
