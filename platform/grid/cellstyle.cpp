/*
 * Stores each distinct look once and finds it again through a hash, so equal looks share one index
 * and index 0 stays the default look, also after a clear.
 */
#include "grid/cellstyle.h"

namespace qv::grid {

size_t qHash(const CellStyle &s, size_t seed) noexcept
{
    return qHashMulti(seed, s.fore, s.back, s.picture, s.align, s.pictureAlign, s.flags, s.tick);
}

StyleTable::StyleTable() { clear(); }

quint32 StyleTable::intern(const CellStyle &style)
{
    const auto it = m_index.constFind(style);
    if (it != m_index.cend())
        return it.value();
    const auto index = quint32(m_styles.size());
    m_styles.push_back(style);
    m_index.insert(style, index);
    return index;
}

void StyleTable::clear()
{
    m_styles.assign(1, CellStyle{});
    m_index.clear();
    m_index.insert(CellStyle{}, 0);
}

} // namespace qv::grid
