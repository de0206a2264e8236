// SPDX-License-Identifier: MIT
// The platform's floor for the window's first paint: a bare Qt Widgets window that paints one line
// of text and ends after its first paint, as `QELT_EXIT_AFTER_FIRST_PAINT=1 qeltprint` does, with
// the same line on stdout. bench/startup.sh times it beside the program.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

const auto g_loaded = std::chrono::steady_clock::now();

class Floor : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawText(20, 40, QStringLiteral("QELT Data Print"));
        if (m_painted)
            return;
        m_painted = true;
        std::printf(
            "first paint: %.1f ms after load\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_loaded)
                .count());
        std::fflush(stdout);
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Floor window;
    window.resize(430, 500);
    window.show();
    return app.exec();
}
