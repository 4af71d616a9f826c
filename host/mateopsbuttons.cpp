/*
 * Builds a two-line row of buttons that each call one method of the grid by name. A click invokes
 * the member with its fixed arguments, passes a failure to p_Note as text, and then calls p_After.
 * The handlers keep copies of both callbacks but only a plain pointer to the grid, so the grid
 * must outlive the buttons.
 */
#include "mateopsbuttons.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"

#include <QBoxLayout>

namespace qv::demo {

QWidget *MateOpsButtons(QWidget *p_Grid, const std::function<QWidget *(const QString &, const QString &, QWidget *)> &p_Place,
                        const std::function<void(const QString &)> &p_Note, const std::function<void()> &p_After,
                        QWidget *p_Parent)
{
    auto *row = new QWidget(p_Parent);
    auto *rows = new QVBoxLayout(row);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Two lines of buttons, so that the pane's usual width shows every one.
    QHBoxLayout *lines[2] = {new QHBoxLayout, new QHBoxLayout};
    for (QHBoxLayout *line : lines) {
        line->setSpacing(4);
        rows->addLayout(line);
    }
    // With the Ignored width policy below, this keeps the buttons' total width from forcing a
    // minimum width on the pane.
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    int placed = 0;
    struct Command
    {
        const char *name, *caption, *member;
        QVariantList args;
    };
    const Command commands[] = {
        {"cmdLeach", "过滤...", "Leach", {}},
        {"cmdLeachByNum", "筛选主要材料...", "LeachByNum", {}},
        {"cmdClassForm", "分类...", "ShowClassForm", {}},
        {"cmdAnalyzNum", "含量分析...", "AnalyzNumInDE", {}},
        {"cmdReSumNum", "合并相同工料机", "ReSumNum", {}},
        {"cmdRangeOn", "勾选所选行", "RangeCheck", {short(1)}},
        {"cmdRangeOff", "取消勾选所选行", "RangeCheck", {short(0)}},
    };
    for (const Command &c : commands) {
        QWidget *button = p_Place(QStringLiteral("Qv_Button.QvButton"), QString::fromLatin1(c.name), row);
        // All buttons come from the same identifier, so when one cannot be created the rest are
        // not tried.
        if (!button)
            break;
        const QString caption = QString::fromUtf8(c.caption);
        button->setFixedSize(button->fontMetrics().horizontalAdvance(caption) + 20, 24);
        com::invoke(button, QStringLiteral("Caption"), com::InvokeKind::PropertyPut, {caption});
        const QString member = QString::fromLatin1(c.member);
        const QVariantList args = c.args;
        com::connectEvent(button, QStringLiteral("Click"), row, [=](QVariantList &) {
            try {
                // Each click passes a fresh copy, so anything the call writes into its arguments
                // cannot reach the next click.
                QVariantList given = args;
                com::invoke(p_Grid, member, com::InvokeKind::Method, given);
            } catch (const std::exception &e) {
                p_Note(QStringLiteral("%1 失败: %2").arg(member, QString::fromUtf8(e.what())));
            }
            // Outside the try block, so it also runs after a failed call.
            p_After();
        });
        // The first four buttons placed go on the upper line, the other three on the lower.
        lines[placed++ < 4 ? 0 : 1]->addWidget(button);
    }
    for (QHBoxLayout *line : lines)
        line->addStretch(1);
    return row;
}

} // namespace qv::demo
