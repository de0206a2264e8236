// SPDX-License-Identifier: MIT
// The graph as the window shows it at its default size, resized, maximised and made small.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <string>

#include "qt/window/app_run.h"
#include "qt/window/qt_view_widget.h"
#include "support/temp_folder.h"

namespace {

// A saved measurement, so that the picture carries a date and comments of its own rather than
// the moment of the run.
std::string SavedMeasurement() {
    return QeltFile(-7.44) + "2026-12-20  15:03\r\n第１回 測定\r\nｽﾋﾟｰｶｰ A-2\r\n\r\n";
}

// The program opened on the saved measurement at its default size.
void StartOnMeasurement(AppRun& run) {
    const std::string file = run.folder.File("measure.csv");
    ASSERT_TRUE(WriteBytes(file, SavedMeasurement()));
    ASSERT_TRUE(WriteBytes(run.SettingsPath(),
                           SettingsFile(run.DataPath(), "周波数特性 A", run.folder.Path())));
    ASSERT_TRUE(run.Start(" " + file));
    // The file line without the test's own folder, whose name changes from run to run.
    run.View()->Record().fileName = "measure.csv";
    run.View()->Invalidate();
    AppRun::Pump();
}

const char kDefaultReference[] = QELT_TEST_DATA "/window/default-size-graph.png";

// The window at its default size shows the picture exactly as it always has, pixel for pixel:
// the reference was grabbed from the window before the picture learnt to fit the window.
TEST(PictureFit, DefaultSizeDrawsThePictureAsItAlwaysWas) {
    AppRun run;
    ASSERT_NO_FATAL_FAILURE(StartOnMeasurement(run));
    QtViewWidget* graph = run.Window()->ViewWidget();
    ASSERT_NE(graph, nullptr);
    const QImage grab = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage reference = QImage(kDefaultReference).convertToFormat(QImage::Format_RGB32);
    if (reference.isNull() || grab != reference)
        grab.save(QStringLiteral("default-size-graph.actual.png"));  // beside the test, to compare
    ASSERT_FALSE(reference.isNull()) << kDefaultReference;
    EXPECT_EQ(grab.size(), reference.size());
    EXPECT_TRUE(grab == reference) << "the grab differs from the reference";
}

}  // namespace
