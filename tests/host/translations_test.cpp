// Qt's own texts in the stock dialogs and menus, in Chinese once the host loaded the translations.
#include "translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The translations for one test: removed again, with the default locale, when it ends.
class ChineseQt
{
public:
    ChineseQt() : m_locale(QLocale()) { m_loaded = qv::demo::LoadQtTranslations(*qApp); }
    ~ChineseQt()
    {
        for (QTranslator *t : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(m_locale);
    }
    bool loaded() const { return m_loaded; }

private:
    QLocale m_locale;
    bool m_loaded = false;
};

QStringList actionTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *a : menu.actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    return texts;
}

} // namespace

TEST(QtTranslations, shouldShowTheStockDialogsAndMenusInChinese)
{
    // Given the translations the host loads
    ChineseQt chinese;
    ASSERT_TRUE(chinese.loaded()) << "qtbase_zh_CN.qm missing: install qt6-translations-l10n (scripts/setup)";

    // Then a message box's buttons read in Chinese
    QMessageBox box(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("确信要删除？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    // And so do the file dialog's buttons and labels
    QFileDialog files(nullptr, QStringLiteral("导入..."));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    auto *buttons = files.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(files.labelText(QFileDialog::FileName), QStringLiteral("文件名称(&N)："));

    // And a text field's context menu
    QLineEdit field(QStringLiteral("商品混凝土"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    EXPECT_TRUE(texts.contains(QStringLiteral("复制(&C)"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("粘贴(&P)"))) << texts.join(QLatin1Char('|')).toStdString();
}
