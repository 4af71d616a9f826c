/*
 * Turns the program's arguments into one command and supplies the usage text. ParseDemoCommand
 * walks the list once from left to right; isOption recognises both spellings of an option, and
 * optionValue then reads the value and moves the shared index past a separate value word. Errors
 * leave as UsageError, so the caller gets either a checked command or an exception.
 */
#include "commandline.h"

#include "samplelocation.h"

#include <QDir>

namespace qv::demo {

namespace {

// The value of an option given as "--name=value" or as "--name value".
QString optionValue(const QStringList &p_Arguments, qsizetype &p_Index, const QString &p_Name, const QString &p_What)
{
    const QString &argument = p_Arguments.at(p_Index);
    QString value;
    // isOption has already matched, so a longer argument must be the "=" form. For "--sample=abc"
    // the name has 8 characters and mid(9) gives "abc".
    if (argument.size() > p_Name.size()) {
        value = argument.mid(p_Name.size() + 1);
    } else {
        if (p_Index + 1 >= p_Arguments.size())
            throw UsageError(QStringLiteral("选项 %1 后面缺少%2。").arg(p_Name, p_What));
        // Advancing the caller's index keeps the loop from reading the value again as a folder.
        value = p_Arguments.at(++p_Index);
    }
    if (value.isEmpty())
        throw UsageError(QStringLiteral("选项 %1 的%2不能为空。").arg(p_Name, p_What));
    return value;
}

bool isOption(const QString &p_Argument, const QString &p_Name)
{
    // Requiring the "=" keeps a longer word such as "--samples" from passing as "--sample".
    return p_Argument == p_Name || p_Argument.startsWith(p_Name + QLatin1Char('='));
}

} // namespace

DemoCommand ParseDemoCommand(const QStringList &p_Arguments)
{
    const QString sample = QStringLiteral("--sample");
    const QString screenshot = QStringLiteral("--screenshot");
    DemoCommand command;
    // Kept apart from the kind, whose default Open cannot show whether a command was named.
    // Repeating the same option is refused too.
    bool chosen = false;
    auto choose = [&](DemoCommand::Kind kind) {
        if (chosen)
            throw UsageError(QStringLiteral("一次只能执行一个命令。"));
        chosen = true;
        command.kind = kind;
    };
    bool positional = false;
    for (qsizetype i = 0; i < p_Arguments.size(); ++i) {
        const QString &argument = p_Arguments.at(i);
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            choose(DemoCommand::Kind::Help);
        } else if (isOption(argument, sample)) {
            choose(DemoCommand::Kind::Sample);
            command.folder = optionValue(p_Arguments, i, sample, QStringLiteral("文件夹"));
            command.folderGiven = true;
        } else if (isOption(argument, screenshot)) {
            choose(DemoCommand::Kind::Screenshot);
            command.image = optionValue(p_Arguments, i, screenshot, QStringLiteral("图片文件名"));
        } else if (argument.startsWith(QLatin1Char('-')) && argument != QStringLiteral("-")) {
            // A lone "-" is not an option and falls through to be taken as a folder name.
            throw UsageError(QStringLiteral("无法识别的选项“%1”。").arg(argument));
        } else {
            if (positional)
                throw UsageError(QStringLiteral("只能给出一个示例文件夹。"));
            if (argument.isEmpty())
                throw UsageError(QStringLiteral("示例文件夹的名称不能为空。"));
            positional = true;
            command.folder = argument;
            command.folderGiven = true;
        }
    }
    // Checked after the loop because the extra folder may stand before or after the option: "a
    // --sample b" and "--sample b a" are both refused.
    if (positional && command.kind == DemoCommand::Kind::Sample)
        throw UsageError(QStringLiteral("只能给出一个示例文件夹。"));
    return command;
}

QString DemoUsage()
{
    return QStringLiteral("用法：\n"
                          "  qvdemo                             打开默认文件夹中的示例工程（没有时先建立）\n"
                          "  qvdemo 文件夹                      打开该文件夹中已有的示例工程\n"
                          "  qvdemo --sample 文件夹             在该文件夹中建立示例工程后退出\n"
                          "  qvdemo --screenshot 图片 [文件夹]  把窗口画成 PNG 图片后退出\n"
                          "  qvdemo --help                      显示本说明\n"
                          "默认文件夹：%1\n"
                          "--sample、--screenshot 和 --help 不需要显示器。\n")
        .arg(QDir::toNativeSeparators(DefaultSampleRoot()));
}

} // namespace qv::demo
