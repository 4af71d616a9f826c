#pragma once
// Qt's own texts in Chinese: the buttons of message boxes, the file dialog, the context menus
// of text fields. A host application loads them once after making its application object; the
// controls' own texts are Chinese already.
class QCoreApplication;

namespace qv::demo {

// Installs Qt's Chinese translations (qtbase_zh_CN.qm of Qt's translation folder, from the
// package qt6-translations-l10n) on app, owned by it, and makes Chinese (China) the default
// locale. Returns false when the file is missing; Qt's texts then stay English. Never fails.
bool LoadQtTranslations(QCoreApplication &app);

} // namespace qv::demo
