#pragma once
// The command line of qvdemo: which of its commands a user asked for, with its folder or file.
// It touches no file and needs no application object.
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qv::demo {

struct DemoCommand
{
    enum class Kind {
        Open,       // show the window over the sample in folder
        Sample,     // build the sample in folder, then exit
        Screenshot, // render the window over the sample in folder to the PNG image, then exit
        Help        // print the usage, then exit
    };
    Kind kind = Kind::Open;
    // The sample folder; "" when none was given (the default folder is meant).
    QString folder;
    bool folderGiven = false;
    QString image;
};

// A command line that names no command: its message says why, in Chinese.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString &p_Message) : std::runtime_error(p_Message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The command of the arguments after the program's name: "--help" or "-h"; "--sample DIR"
// ("--sample=DIR"); "--screenshot FILE [DIR]"; "[DIR]". Errors: UsageError for an unknown option,
// an option without its value, an empty folder or file name, more than one folder, or two commands.
DemoCommand ParseDemoCommand(const QStringList &p_Arguments);

// The usage text, in Chinese, one command a line.
QString DemoUsage();

} // namespace qv::demo
