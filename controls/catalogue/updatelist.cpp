/*
 * Builds a small tree of element names and attribute values from an XML file in one forward pass.
 * Start and end events push and pop a stack of pointers into the tree, which tells each new
 * element its parent. A broken limit or a syntax error gives up the whole result, so a caller sees
 * a full tree or none.
 */
#include "updatelist.h"

#include <QFile>
#include <QXmlStreamReader>

namespace qv::view {

namespace {

constexpr int kKeptDepth = 3; // the document element, its children and theirs

} // namespace

std::optional<XmlElement> ReadXmlList(const QString &p_File, qint64 p_MaxBytes, int p_MaxElements)
{
    QFile file(p_File);
    if (!file.open(QIODevice::ReadOnly) || file.size() > p_MaxBytes)
        return std::nullopt;
    // Asking for one byte beyond the limit catches a file that grew after the size check.
    const QByteArray bytes = file.read(p_MaxBytes + 1);
    if (bytes.size() > p_MaxBytes)
        return std::nullopt;

    QXmlStreamReader xml(bytes);
    std::optional<XmlElement> root;
    std::vector<XmlElement *> open; // the kept elements being read, outermost first
    int depth = 0;
    int elements = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            if (++elements > p_MaxElements)
                return std::nullopt;
            ++depth;
            if (depth > kKeptDepth)
                break;
            XmlElement element;
            element.name = xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                element.attributes << a.value().toString();
            if (depth == 1) {
                root = std::move(element);
                open.push_back(&*root);
            } else {
                // push_back may move earlier siblings, but their pointers were popped when they
                // closed; the ancestors still on the stack stay where they are.
                std::vector<XmlElement> &siblings = open.back()->children;
                siblings.push_back(std::move(element));
                open.push_back(&siblings.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // depth still counts the closing element: at 4 nothing was pushed, so nothing is
            // popped.
            if (depth <= kKeptDepth)
                open.pop_back();
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || !root)
        return std::nullopt;
    return root;
}

const XmlElement *childNamed(const XmlElement &p_Parent, const QString &p_Name)
{
    for (const XmlElement &child : p_Parent.children)
        if (child.name == p_Name)
            return &child;
    return nullptr;
}

} // namespace qv::view
