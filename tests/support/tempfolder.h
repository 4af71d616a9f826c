#pragma once
// A fresh folder per test, removed with its content when the test ends.
// Paths it hands out use "/" and the folder path ends with "/".
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

class TempFolder
{
public:
    TempFolder();
    // The folder, ending with "/".
    QString path() const;
    // path() joined with a relative name.
    QString file(const QString &name) const;
    // Writes bytes to a file below the folder, creating subfolders; returns its full path.
    QString write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace qv::test
