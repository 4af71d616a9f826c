#pragma once
// The XML files of the quota-library update ("Update.xml" in an update archive and a library's
// version list), read as the update uses them: elements by name and attributes by position,
// in document order. A file from the server is hostile: its size and element count are bounded,
// a document type declaration is refused, and nothing it names is fetched.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qv::view {

struct XmlElement
{
    QString name;
    QStringList attributes; // values in document order
    std::vector<XmlElement> children; // elements only
};

// The document element of p_File with its children and grandchildren (deeper elements are read
// over and dropped). None when the file is missing, larger than p_MaxBytes, not well-formed,
// declares a document type, or holds more than p_MaxElements elements. Never fails.
std::optional<XmlElement> ReadXmlList(const QString &p_File, qint64 p_MaxBytes = 4 << 20, int p_MaxElements = 20000);

// The first child of p_Parent named p_Name (exactly), or nullptr.
const XmlElement *childNamed(const XmlElement &p_Parent, const QString &p_Name);

} // namespace qv::view
