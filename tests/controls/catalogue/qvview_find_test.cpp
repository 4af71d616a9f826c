// The find dialog and the catalogue search: the dialog's shared values, both match kinds on each
// field, characters that are the engine's own wildcards, and the rows a search shows per style.
#include "cataloguefixture.h"

#include "frmpub_find.h"

#include <QLineEdit>
#include <QTest>

using namespace cataloguefixture;
using qv::view::frmPub_Find;

namespace {

struct Search
{
    QString text;
    int range = 1; // 0 code, 1 name, 2 unit
    bool part = true;
    bool enter = false; // accept with Enter in the text field instead of "确定"
};

class ViewFindTest : public CatalogueTest
{
protected:
    // Answers the next find dialog with the search; records what it showed when it opened.
    void answer(const Search &s)
    {
        script.answerForm([this, s](QDialog &form) {
            QWidget *text = form.findChild<QWidget *>(QStringLiteral("txtFindName"));
            opened = get(text, 0x68030000).toString();
            openedOptions = form.findChild<QRadioButton *>(QStringLiteral("opt2"))->isChecked()
                            && form.findChild<QRadioButton *>(QStringLiteral("optkind1"))->isChecked();
            put(text, 0x68030000, s.text);
            const char *range[] = {"opt1", "opt2", "opt3"};
            form.findChild<QRadioButton *>(QLatin1String(range[s.range]))->setChecked(true);
            form.findChild<QRadioButton *>(s.part ? QStringLiteral("optkind1") : QStringLiteral("optKind2"))->setChecked(true);
            if (s.enter)
                QTest::keyClick(text->findChild<QLineEdit *>(), Qt::Key_Return);
            else
                QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdSure")), "Click");
            if (form.isVisible())
                form.reject();
        });
    }
    QString find(const Search &s)
    {
        answer(s);
        call(view.get(), id::FindOne);
        return codes();
    }

    qv::ui::ScriptedDialogs script;
    QString opened;
    bool openedOptions = false;
};

} // namespace

TEST_F(ViewFindTest, shouldFindByEachFieldAndKindWithTheUsersCharactersAsTyped)
{
    load(QStringLiteral("Mate"), mateLibrary());
    const struct
    {
        Search search;
        const char *codes;
    } cases[] = {
        {{"钢"}, "C001,C002,C003"},
        {{"角钢", 1, false}, "C003"},
        {{"角", 1, false}, ""},
        {{"100%"}, "C008"},                       // "%" is no wildcard
        {{"_"}, "C009"},                          // nor is "_"
        {{"*棉布"}, "C008,C012"},                 // "*" stands for any text
        {{"100?纯"}, "C008"},                     // "?" for one character
        {{"ft'", 2}, "C010"},                     // a quote is searched as typed
        {{"ft'", 2, false}, "C010"},
        {{"c01", 0}, "C010,c011,C012,C013,C014"}, // letters without regard to case
        {{"", 1, false}, "C013"},                 // the empty text, not a missing one
        {{"", 1, true}, "C001,C002,C003,C004,C005,X001,C007,C008,C009,C010,c011,C012,C013"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search.text.toStdString());
        EXPECT_EQ(find(c.search), QString::fromUtf8(c.codes));
    }
    EXPECT_EQ(row(1), "C001|圆钢 Φ8|t|1");
}

TEST_F(ViewFindTest, shouldSearchQuotaCodesAndMarkBillItemsAsLoadedRows)
{
    load(QStringLiteral("DE"), quotaLibrary());
    EXPECT_EQ(find({"1-1", 0}), "1-1,1-10");
    EXPECT_EQ(cell(2, 3), "人工挖沟槽 [勘误]");
    EXPECT_TRUE(grid().isSubtotal(1));

    load(QStringLiteral("DataBook"), book());
    EXPECT_EQ(find({"土方", 1, true, true}), "010101002,010101003");
    EXPECT_EQ(cell(1, 7), "DataBook");
    EXPECT_EQ(cell(2, 7), "DataBook");
}

TEST_F(ViewFindTest, shouldOfferTheLastAcceptedTextAndStartOnNameAndPartMatch)
{
    load(QStringLiteral("Mate"), mateLibrary());
    find({"水泥", 0, false});

    const QString before = codes();
    script.answerForm([this](QDialog &form) {
        opened = get(form.findChild<QWidget *>(QStringLiteral("txtFindName")), 0x68030000).toString();
        openedOptions = form.findChild<QRadioButton *>(QStringLiteral("opt2"))->isChecked()
                        && form.findChild<QRadioButton *>(QStringLiteral("optkind1"))->isChecked();
        put(form.findChild<QWidget *>(QStringLiteral("txtFindName")), 0x68030000, QStringLiteral("钢"));
        QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdCancel")), "Click");
    });
    call(view.get(), id::FindOne);
    EXPECT_EQ(opened, "水泥");
    EXPECT_TRUE(openedOptions);
    EXPECT_EQ(codes(), before);

    find({"x"});
    EXPECT_EQ(opened, "水泥");
    frmPub_Find shared;
    EXPECT_EQ(shared.GetFindName(), "x");
    EXPECT_EQ(shared.GetRangeKind(), 1);
    EXPECT_EQ(shared.GetFindKind(), 1);
    EXPECT_EQ(shared.GetUnloadState(), 0);
}

TEST_F(ViewFindTest, shouldShowTheDialogButSearchNothingInAnotherStyle)
{
    load(QStringLiteral("Mate"), mateLibrary());
    const QString before = codes();
    view->setFindStyle(QStringLiteral("其他"));
    find({"钢"});
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(codes(), before);
}
