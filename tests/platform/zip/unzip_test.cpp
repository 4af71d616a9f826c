#include "zip/archive.h"
#include "zip/entryname.h"
#include "zip/unzip.h"

#include "tempfolder.h"
#include "ui/scripteddialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <zip.h>

using namespace qv::zip;
using qv::test::TempFolder;
using qv::ui::Button;
using qv::ui::ScriptedDialogs;

namespace {

struct Item
{
    QByteArray name; // stored bytes
    QByteArray data;
    zip_flags_t nameEncoding = ZIP_FL_ENC_UTF_8;
    bool encrypt = false;
    bool link = false; // stored as a Unix symbolic link whose target is data
};

QByteArray gbk(const char *utf8)
{
    QStringEncoder encoder("GB18030");
    return encoder(QString::fromUtf8(utf8));
}

Item gbkItem(const char *utf8Name, const QByteArray &data)
{
    return {gbk(utf8Name), data, ZIP_FL_ENC_CP437};
}

// Writes an archive with libzip; names ending in "/" become folder entries.
QString makeZip(const QString &path, const QList<Item> &items, zip_int32_t method = ZIP_CM_DEFLATE)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        throw std::runtime_error("cannot create test archive");
    for (const Item &item : items) {
        zip_int64_t index;
        if (item.name.endsWith('/')) {
            index = zip_dir_add(za, item.name.constData(), item.nameEncoding);
        } else {
            // libzip takes ownership of a copy only when it is not empty.
            void *copy = item.data.isEmpty() ? nullptr : malloc(size_t(item.data.size()));
            if (copy)
                memcpy(copy, item.data.constData(), size_t(item.data.size()));
            zip_source_t *src =
                zip_source_buffer(za, copy, zip_uint64_t(item.data.size()), copy ? 1 : 0);
            index = zip_file_add(za, item.name.constData(), src, item.nameEncoding);
            if (index < 0)
                zip_source_free(src);
            else
                zip_set_file_compression(za, zip_uint64_t(index), method, 0);
        }
        if (index < 0)
            throw std::runtime_error(std::string("cannot add ") + item.name.constData());
        if (item.encrypt)
            zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, "secret");
        if (item.link)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
    }
    if (zip_close(za) != 0)
        throw std::runtime_error("cannot write test archive");
    return path;
}

// The archive at path with a field of the n-th entry stated as value, in its local header (at
// localAt) and in the central directory (at centralAt), as a hostile archive states it.
void declare(const QString &path, int n, qsizetype localAt, qsizetype centralAt, quint32 value)
{
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    QByteArray bytes = file.readAll();
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    qsizetype local = -1, central = -1;
    for (int i = 0; i <= n; ++i) {
        local = bytes.indexOf("PK\x03\x04", local + 1);
        central = bytes.indexOf("PK\x01\x02", central + 1);
    }
    put(local + localAt);
    put(central + centralAt);
    file.seek(0);
    file.write(bytes);
}

void declareSize(const QString &path, int n, quint32 size) { declare(path, n, 22, 24, size); }

// An archive of one empty stored entry that states the checksum crc, field by field.
QString emptyEntryStating(const QString &path, const QByteArray &name, quint32 crc)
{
    QByteArray out;
    const auto put = [&](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    const auto fields = [&] {
        put(20, 2), put(0, 2), put(0, 2), put(0, 2), put(0x21, 2), put(crc, 4), put(0, 4), put(0, 4);
        put(quint32(name.size()), 2), put(0, 2);
    };
    put(0x04034b50, 4), fields(), out += name;
    const quint32 central = quint32(out.size());
    put(0x02014b50, 4), put(20, 2), fields(), put(0, 2), put(0, 2), put(0, 2), put(0, 4), put(0, 4), out += name;
    const quint32 size = quint32(out.size()) - central;
    put(0x06054b50, 4), put(0, 2), put(0, 2), put(1, 2), put(1, 2), put(size, 4), put(central, 4), put(0, 2);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(out);
    return path;
}

// Bytes that do not pack smaller.
QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Every file and folder below a folder, relative, sorted.
QStringList tree(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

class UnzipTest : public ::testing::Test
{
protected:
    TempFolder temp;
};

TEST_F(UnzipTest, shouldUnpackEveryEntryWithStoredFoldersIntoNewFolderWithoutAsking)
{
    // Given an update archive named ".rar" that is a ZIP archive, and a target folder not yet there
    const QString zipFile = makeZip(temp.file("MatePriceIndex.rar"),
                                    {{"MatePriceIndex.mdb", "index"},
                                     {"sub/", {}},
                                     {"sub/deeper/file.txt", "deep"},
                                     {"empty.txt", {}}});
    QString folder = temp.path() + "unpack";

    // When it is unpacked
    const bool ok = UnZipFile(zipFile, folder);

    // Then the folder argument has its trailing separator and every entry is in place
    EXPECT_TRUE(ok);
    EXPECT_EQ(folder, temp.path() + "unpack/");
    EXPECT_EQ(tree(folder), QStringList({"MatePriceIndex.mdb", "empty.txt", "sub", "sub/deeper",
                                         "sub/deeper/file.txt"}));
    EXPECT_EQ(temp.read("unpack/sub/deeper/file.txt"), QByteArray("deep"));
    EXPECT_EQ(temp.read("unpack/MatePriceIndex.mdb"), QByteArray("index"));
}

TEST_F(UnzipTest, shouldDecodeGbkNamesWithoutUtf8FlagAndUtf8NamesWithIt)
{
    // Given names packed on a Chinese system (GBK, no flag) and by a UTF-8 packer (flag set)
    const QString zipFile = makeZip(temp.file("a.zip"),
                                    {gbkItem("材料价格/2024年一季度.KXJG", "gbk"),
                                     {QString("定额库/说明.txt").toUtf8(), "utf8"},
                                     {"plain.txt", "ascii"}});
    Archive archive(zipFile);
    QStringList names;
    for (const Entry &e : archive.entries())
        names << e.name;
    EXPECT_EQ(names, QStringList({"材料价格/2024年一季度.KXJG", "定额库/说明.txt", "plain.txt"}));

    // When unpacked, then the files carry the decoded names
    QString folder = temp.path() + "out";
    ASSERT_TRUE(UnZipFile(zipFile, folder));
    EXPECT_EQ(temp.read("out/材料价格/2024年一季度.KXJG"), QByteArray("gbk"));
    EXPECT_EQ(temp.read("out/定额库/说明.txt"), QByteArray("utf8"));
}

TEST_F(UnzipTest, shouldAskOncePerExistingFileAndFollowYesAndNo)
{
    // Given a folder holding older copies of two of three files
    const QString zipFile =
        makeZip(temp.file("a.zip"), {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
    temp.write("out/a.txt", "old a");
    temp.write("out/b.txt", "old b");
    ScriptedDialogs dialogs;
    dialogs.answer(Button::Yes).answer(Button::No);

    // When unpacked and the user answers Yes for a.txt and No for b.txt
    QString folder = temp.path() + "out/";
    EXPECT_TRUE(UnZipFile(zipFile, folder));

    // Then a.txt is replaced, b.txt kept, the new c.txt written, with the box as the library asked it
    EXPECT_EQ(temp.read("out/a.txt"), QByteArray("new a"));
    EXPECT_EQ(temp.read("out/b.txt"), QByteArray("old b"));
    EXPECT_EQ(temp.read("out/c.txt"), QByteArray("new c"));
    EXPECT_EQ(tree(folder), QStringList({"a.txt", "b.txt", "c.txt"}));
    ASSERT_EQ(dialogs.shown().size(), 2);
    const auto &box = dialogs.shown().at(0);
    EXPECT_EQ(box.text, "Overwrite " + folder + "a.txt?");
    EXPECT_EQ(box.title, QString("VBUnzip - File already exists"));
    EXPECT_EQ(box.buttons, qv::ui::Buttons::YesNoCancel);
    EXPECT_EQ(box.icon, qv::ui::Icon::None);
    EXPECT_EQ(box.defaultButton, Button::Yes);
}

TEST_F(UnzipTest, shouldKeepEveryRemainingExistingFileAfterCancelAndStillWriteNewOnes)
{
    const QString zipFile = makeZip(temp.file("a.zip"),
                                    {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
    temp.write("out/a.txt", "old a");
    temp.write("out/c.txt", "old c");
    ScriptedDialogs dialogs;
    dialogs.answer(Button::Cancel);

    QString folder = temp.path() + "out/";
    EXPECT_TRUE(UnZipFile(zipFile, folder));

    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(temp.read("out/a.txt"), QByteArray("old a"));
    EXPECT_EQ(temp.read("out/b.txt"), QByteArray("new b"));
    EXPECT_EQ(temp.read("out/c.txt"), QByteArray("old c"));
}

TEST_F(UnzipTest, shouldRefuseArchiveWithEntryLeavingTheFolderAndWriteNothing)
{
    const char *escapes[] = {"../evil.txt",    "a/../../evil.txt", "/tmp/evil.txt",
                             "\\evil.txt",     "..\\evil.txt",     "a\\..\\..\\evil.txt",
                             "C:/evil.txt",    "c:evil.txt",       "sub/../../evil.txt"};
    for (const char *name : escapes) {
        SCOPED_TRACE(name);
        // Given a target folder inside a parent, and an archive with one good and one escaping entry
        TempFolder parent;
        QDir().mkpath(parent.path() + "target");
        const QString zipFile = makeZip(temp.file("slip.zip"), {{"good.txt", "good"}, {name, "evil"}});

        // When it is unpacked
        QString folder = parent.path() + "target";
        const bool ok = UnZipFile(zipFile, folder, [](const QString &) { return Replace::Yes; });

        // Then it fails and nothing at all was written, inside or outside the folder
        EXPECT_FALSE(ok);
        EXPECT_EQ(tree(parent.path()), QStringList{"target"});
        EXPECT_FALSE(QFile::exists("/tmp/evil.txt"));
    }
}

TEST_F(UnzipTest, shouldNotWriteThroughLinkInsideTheTargetFolder)
{
    // Given a target folder holding a link to a folder outside it
    TempFolder outside;
    QDir().mkpath(temp.path() + "target");
    ASSERT_TRUE(QFile::link(outside.path(), temp.path() + "target/link"));
    temp.write("outside-file.txt", "keep");
    ASSERT_TRUE(QFile::link(temp.file("outside-file.txt"), temp.path() + "target/file.txt"));
    const QString zipFile = makeZip(temp.file("a.zip"),
                                    {{"link/new/x.txt", "x"}, {"file.txt", "x"}, {"ok.txt", "ok"}});

    // When unpacked with every replace answered Yes
    QString folder = temp.path() + "target";
    const bool ok = UnZipFile(zipFile, folder, [](const QString &) { return Replace::Yes; });

    // Then neither link is written through; the plain entry still lands
    EXPECT_FALSE(ok);
    EXPECT_TRUE(tree(outside.path()).isEmpty());
    EXPECT_EQ(temp.read("outside-file.txt"), QByteArray("keep"));
    EXPECT_EQ(temp.read("target/ok.txt"), QByteArray("ok"));
}

TEST_F(UnzipTest, shouldKeepTheGoodFileWhenTheEntryReplacingItIsDamaged)
{
    // Given a stored (uncompressed) entry whose bytes were damaged after packing
    const QByteArray payload(4096, 'P');
    QString zipFile = makeZip(temp.file("bad.zip"), {{"price.KXJG", payload}, {"next.txt", "n"}},
                              ZIP_CM_STORE);
    QFile f(zipFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray raw = f.readAll();
    raw[raw.indexOf(payload) + 100] = 'X';
    f.seek(0);
    f.write(raw);
    f.close();
    temp.write("out/price.KXJG", "GOOD");

    // When it is unpacked over the good file with Yes
    QString folder = temp.path() + "out";
    Archive archive(zipFile);
    const bool ok = archive.extractAll(folder, [](const QString &) { return Replace::Yes; });

    // Then it fails, the good file is untouched, no temporary file stays, the next entry lands
    EXPECT_FALSE(ok);
    EXPECT_EQ(archive.problems().size(), 1);
    EXPECT_EQ(temp.read("out/price.KXJG"), QByteArray("GOOD"));
    EXPECT_EQ(tree(folder), QStringList({"next.txt", "price.KXJG"}));
}

TEST_F(UnzipTest, shouldFailWithoutWritingForMissingParentUnreadableArchiveOrEncryptedEntry)
{
    const QString zipFile = makeZip(temp.file("a.zip"), {{"a.txt", "a"}});

    // A folder whose parent does not exist
    QString noParent = temp.path() + "missing/out";
    EXPECT_FALSE(UnZipFile(zipFile, noParent));
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "missing"));

    // A file that is not an archive, and one that is not there
    temp.write("not.zip", "this is not a zip archive");
    QString out = temp.path() + "out1";
    EXPECT_FALSE(UnZipFile(temp.file("not.zip"), out));
    EXPECT_FALSE(UnZipFile(temp.file("absent.zip"), out));
    EXPECT_THROW(Archive(temp.file("not.zip")), ZipError);

    // An encrypted entry: not unpacked and no password asked, the plain one still lands
    const QString locked =
        makeZip(temp.file("locked.zip"), {{"plain.txt", "p"}, {"secret.txt", "s", ZIP_FL_ENC_UTF_8, true}});
    ScriptedDialogs dialogs;
    QString out2 = temp.path() + "out2";
    EXPECT_FALSE(UnZipFile(locked, out2));
    EXPECT_EQ(tree(out2), QStringList{"plain.txt"});
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(UnzipTest, shouldExtractOnlyTheNamedEntry)
{
    const QString zipFile =
        makeZip(temp.file("a.zip"), {{"one.txt", "1"}, gbkItem("价格/二.txt", "2"), {"three.txt", "3"}});
    QDir().mkpath(temp.path() + "out");
    Archive archive(zipFile);

    EXPECT_TRUE(archive.extractOne("价格/二.txt", temp.path() + "out", {}));
    EXPECT_FALSE(archive.extractOne("four.txt", temp.path() + "out", {}));

    EXPECT_EQ(tree(temp.path() + "out"), QStringList({"价格", "价格/二.txt"}));
    EXPECT_EQ(temp.read("out/价格/二.txt"), QByteArray("2"));
}

TEST_F(UnzipTest, shouldStopAnEntryAtItsDeclaredSizeAndRefuseDeclarationsBeyondLimits)
{
    // Given archives whose entries lie about their size: 8 MiB declared as 10 bytes, and 8 MiB
    // of zeros declared as 80 MiB (no packing reaches that ratio), each beside a small good file
    const QString smaller = makeZip(temp.file("smaller.zip"), {{"a.KXJG", QByteArray(8 << 20, 'a')}, {"ok.txt", "ok"}});
    declareSize(smaller, 0, 10);
    const QString larger = makeZip(temp.file("larger.zip"), {{"a.KXJG", QByteArray(8 << 20, '\0')}, {"ok.txt", "ok"}});
    declareSize(larger, 0, 80u << 20);

    // When the first is unpacked, Then the entry is damaged without more than its declared size
    // written, and the good file is still written
    QDir().mkpath(temp.file("one"));
    {
        Archive archive(smaller);
        EXPECT_FALSE(archive.extractAll(temp.file("one"), [](const QString &) { return Replace::Yes; }));
        EXPECT_TRUE(archive.problems().join('\n').contains("holds more than the 10 bytes")) << archive.problems().join('\n').toStdString();
    }
    EXPECT_EQ(tree(temp.file("one")), QStringList({"ok.txt"}));

    // When an empty entry states a wrong checksum, Then it is damaged too
    const QString emptyWrong = emptyEntryStating(temp.file("empty.zip"), "empty.KXJG", 0x5A5A5A5A);
    QDir().mkpath(temp.file("empty"));
    {
        Archive archive(emptyWrong);
        EXPECT_FALSE(archive.extractAll(temp.file("empty"), [](const QString &) { return Replace::Yes; }));
    }
    EXPECT_EQ(tree(temp.file("empty")), QStringList());

    // When the second is unpacked, Then it is refused whole before anything is written
    QDir().mkpath(temp.file("two"));
    {
        Archive archive(larger);
        EXPECT_FALSE(archive.extractAll(temp.file("two"), [](const QString &) { return Replace::Yes; }));
        EXPECT_TRUE(archive.problems().join('\n').contains("archive refused")) << archive.problems().join('\n').toStdString();
    }
    EXPECT_EQ(tree(temp.file("two")), QStringList());
}

TEST_F(UnzipTest, shouldRefuseBeforeWritingWhatExceedsTheSizeLimitAndNeverUnpackLinks)
{
    // Given an archive of two honest entries of 600 KB, and one holding a link to a system file
    const QString big = makeZip(temp.file("big.zip"), {{"a.KXJG", noise(600000)}, {"b.KXJG", noise(600000)}});
    const QString linked = makeZip(temp.file("link.zip"), {{"a.KXJG", "/etc/passwd", ZIP_FL_ENC_UTF_8, false, true},
                                                           {"b.KXJG", "b"}});
    QDir().mkpath(temp.file("out"));
    const auto yes = [](const QString &) { return Replace::Yes; };

    // When everything is unpacked under a limit of 1 MB, Then nothing is written; one entry fits
    Archive archive(big);
    archive.setSizeLimit(1000000);
    EXPECT_FALSE(archive.extractAll(temp.file("out"), yes));
    EXPECT_TRUE(archive.problems().join('\n').contains("has room for 1000000")) << archive.problems().join('\n').toStdString();
    EXPECT_EQ(tree(temp.file("out")), QStringList());
    EXPECT_TRUE(archive.extractOne("a.KXJG", temp.file("out"), yes));
    EXPECT_EQ(tree(temp.file("out")), QStringList({"a.KXJG"}));

    // When the archive with the link is unpacked, Then the link is neither made nor written as a file
    QString folder = temp.file("links");
    EXPECT_FALSE(UnZipFile(linked, folder, yes));
    EXPECT_EQ(tree(folder), QStringList({"b.KXJG"}));
}

TEST(EntryName, shouldGiveThePathBelowTheFolderOrNoneWhenTheNameLeavesIt)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a.txt", "a.txt"},           {"sub/a.txt", "sub/a.txt"},   {"sub\\a.txt", "sub/a.txt"},
        {"./sub//a.txt", "sub/a.txt"}, {"sub/", "sub"},             {"./", ""},
        {"...", "..."},               {"..a/b..", "..a/b.."},       {"材料:价格.txt", "材料:价格.txt"},
        {"../a", nullptr},            {"a/../b", nullptr},          {"/a", nullptr},
        {"\\a", nullptr},             {"C:\\a", nullptr},           {"z:a", nullptr},
    };
    for (const auto &[name, expected] : cases) {
        const std::optional<QString> path = safeRelativePath(QString::fromUtf8(name));
        if (expected)
            EXPECT_EQ(path, std::optional<QString>(QString::fromUtf8(expected))) << name;
        else
            EXPECT_FALSE(path.has_value()) << name;
    }
}

} // namespace
