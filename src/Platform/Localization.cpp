#include "Platform/Localization.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace vantle {

namespace {
// One translation context for the whole application: the keys are the English texts
// themselves, not the names of the classes that happen to show them.
constexpr const char* kContext = "Vantle";
} // namespace

QString localized(const char* english) {
    return QCoreApplication::translate(kContext, english);
}

QString localized(const QString& english) {
    return localized(english.toUtf8().constData());
}

bool installTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(), QStringLiteral("vantle"), QStringLiteral("_"),
                          QStringLiteral(":/translations"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace vantle
