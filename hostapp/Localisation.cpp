#include "hostapp/Localisation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace vv::hostapp {

bool installChineseTranslations() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Dates, numbers and the calendar's month and day names follow the application's locale.
    QLocale::setDefault(chinese);
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto translator = std::make_unique<QTranslator>(app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(translator.release());
}

}  // namespace vv::hostapp
