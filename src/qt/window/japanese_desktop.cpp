#include "qt/window/japanese_desktop.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "qt/draw/fonts.h"

namespace {

const char kDialogFace[] = "ＭＳ Ｐゴシック";
const int kDialogPointSize = 9;
const char kInstalledProperty[] = "qeltJapaneseDesktop";

}  // namespace

QFont ApplicationFont() {
    return ScreenPointFont(QString::fromUtf8(kDialogFace), kDialogPointSize);
}

int UseJapaneseDesktop() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    const QVariant done = app->property(kInstalledProperty);
    if (done.isValid())
        return done.toInt();
    auto* translator = new QTranslator(app);
    int loaded = translator->load(QStringLiteral("qtbase_ja"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                 QCoreApplication::installTranslator(translator);
    if (!loaded)
        delete translator;
    if (qobject_cast<QApplication*>(app))
        QApplication::setFont(ApplicationFont());
    app->setProperty(kInstalledProperty, loaded);
    return loaded;
}
