/*
 * Builds ZIP packages from lists of named parts, using libzip, and supplies the parts of a minimal
 * one-sheet workbook. A caller usually takes the list from workbookParts(), replaces, removes or
 * appends entries to get the file it wants, and hands it to writePackage(). Nothing checks that
 * the parts fit together, so broken packages can be written as easily as good ones. The order of
 * the list matters to callers that reach parts by index.
 */
#include "packagewriter.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <zip.h>

namespace qv::test {

void writePackage(const QString &path, const Parts &parts, int level)
{
    int code = 0;
    // ZIP_TRUNCATE drops the content of an existing file, so no entries of an earlier package
    // survive.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        throw std::runtime_error("cannot create " + path.toStdString());
    for (const auto &[name, content] : parts) {
        // libzip takes ownership of a copy only when it is not empty.
        void *copy = content.isEmpty() ? nullptr : malloc(size_t(content.size()));
        if (copy)
            memcpy(copy, content.constData(), size_t(content.size()));
        // The last argument makes libzip free the copy. The data is read only in zip_close(), so
        // the buffer must outlive this turn of the loop.
        zip_source_t *source = zip_source_buffer(za, copy, zip_uint64_t(content.size()), copy ? 1 : 0);
        const zip_int64_t index = zip_file_add(za, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive owns the source only once the entry has been added; after a failure it
            // must be freed here. zip_discard() then drops the archive without writing it.
            zip_source_free(source);
            zip_discard(za);
            throw std::runtime_error("cannot add " + name.toStdString());
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
    }
    // Compression and writing happen here, so most write errors surface now. A failed zip_close()
    // leaves the archive open, hence the discard.
    if (zip_close(za) != 0) {
        zip_discard(za);
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

Parts workbookParts(const QByteArray &sheetBody, const QByteArray &sharedStrings, const QByteArray &styles)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
    QByteArray workbookRels = "<Relationships xmlns=\"" + pkg + "\">"
                              "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // The same test decides below whether the part itself is added, so a relationship never points
    // to a part left out.
    if (!sharedStrings.isEmpty())
        workbookRels += "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.isEmpty())
        workbookRels += "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
    workbookRels += "</Relationships>";
    // Callers index into these five, for example 2 for the workbook and 4 for the sheet, so their
    // order must stay.
    Parts parts{
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" + rel
                            + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel
                                + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", workbookRels},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main + "\">" + sheetBody + "</worksheet>"},
    };
    // Optional parts go after the fixed ones to keep those indexes; styles are thus at 5 or 6,
    // depending on the shared strings.
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    if (!styles.isEmpty())
        parts.append({"xl/styles.xml", "<styleSheet xmlns=\"" + main + "\">" + styles + "</styleSheet>"});
    return parts;
}

} // namespace qv::test
