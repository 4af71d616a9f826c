#pragma once
// Look of one cell (colours, font flags, alignment, tick box, picture) and the table that interns
// equal looks so every cell carries a 32-bit index instead of its own copy. Holds no text.
#include <QHash>
#include <QtGlobal>
#include <vector>

namespace qv::grid {

struct CellStyle
{
    enum Flag : quint8 { Bold = 1, Italic = 2, Underline = 4 };
    quint32 fore = 0;        // RGB; 0 = grid default
    quint32 back = 0;        // RGB; 0 = grid default
    qint32 picture = -1;     // index into the grid's picture list
    qint8 align = -1;        // Alignment code; -1 = the column's
    qint8 pictureAlign = -1; // -1 = left centre
    quint8 flags = 0;
    quint8 tick = 0;         // Tick

    bool operator==(const CellStyle &o) const = default;
};

size_t qHash(const CellStyle &s, size_t seed = 0) noexcept;

class StyleTable
{
public:
    StyleTable();
    // Index of the style, adding it when new. Index 0 is always the default style.
    quint32 intern(const CellStyle &style);
    const CellStyle &at(quint32 index) const { return m_styles[index]; }
    // Forgets every style but the default (all cells must be reset to index 0 first).
    void clear();

private:
    std::vector<CellStyle> m_styles;
    QHash<CellStyle, quint32> m_index;
};

} // namespace qv::grid
