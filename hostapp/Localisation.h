#pragma once

namespace vv::hostapp {

// Makes Qt's own texts (standard buttons, file dialogs, the overwrite question, editor
// context menus, the calendar) Chinese whatever the system locale says: the application's
// locale becomes Chinese (China) and Qt's Chinese translation is loaded from the Qt
// translation folder (Debian: qt6-translations-l10n). Returns false when the translation is
// not installed; the texts stay English then. Call once, after the application object exists.
bool installChineseTranslations();

}  // namespace vv::hostapp
