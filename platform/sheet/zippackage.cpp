#include "sheet/zippackage_p.h"

#include "sheet/reader_p.h"

#include <QFile>
#include <zip.h>

namespace qv::sheet::detail {

namespace {

QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

class PartDevice : public QIODevice
{
public:
    enum class Failure { None, TooLarge, Damaged };

    PartDevice(zip_file_t *file, qint64 limit) : m_file(file), m_limit(limit)
    {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartDevice() override { zip_fclose(m_file); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_end || m_failure != Failure::None; }

    Failure failure() const { return m_failure; }
    QString detail() const { return m_detail; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failure != Failure::None)
            return -1;
        if (m_end)
            return 0;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_failure = Failure::Damaged;
            m_detail = QString::fromLocal8Bit(zip_file_strerror(m_file));
            return -1;
        }
        if (n == 0)
            m_end = true;
        m_total += n;
        if (m_total > m_limit) {
            m_failure = Failure::TooLarge;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_limit;
    qint64 m_total = 0;
    bool m_end = false;
    Failure m_failure = Failure::None;
    QString m_detail;
};

} // namespace

struct ZipPackage::Impl
{
    QString fileName;
    qint64 limit = 0;
    zip_t *za = nullptr;

    zip_int64_t locate(const QString &part) const
    {
        return zip_name_locate(za, part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
    }
};

ZipPackage::ZipPackage(const QString &fileName, qint64 partLimit) : d(std::make_unique<Impl>())
{
    d->fileName = fileName;
    d->limit = partLimit;
    int code = 0;
    d->za = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!d->za)
        throw SheetError(SheetError::Kind::Damaged, fileName, {}, errorText(code));
}

ZipPackage::~ZipPackage()
{
    if (d->za)
        zip_discard(d->za);
}

bool ZipPackage::contains(const QString &part) const
{
    return d->locate(part) >= 0;
}

std::unique_ptr<QIODevice> ZipPackage::open(const QString &part)
{
    const zip_int64_t index = d->locate(part);
    if (index < 0)
        return nullptr;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(d->za, zip_uint64_t(index), 0, &st) != 0)
        throw SheetError(SheetError::Kind::Damaged, d->fileName, {}, QString::fromLocal8Bit(zip_strerror(d->za)));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw SheetError(SheetError::Kind::Encrypted, d->fileName);
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(d->limit))
        throw SheetError(SheetError::Kind::TooLarge, d->fileName,
                         QStringLiteral("其中“%1”展开后超过%2，可能是恶意构造的文件。").arg(part, megabytes(d->limit)));
    zip_file_t *file = zip_fopen_index(d->za, zip_uint64_t(index), 0);
    if (!file)
        throw SheetError(SheetError::Kind::Damaged, d->fileName, {}, QString::fromLocal8Bit(zip_strerror(d->za)));
    return std::make_unique<PartDevice>(file, d->limit);
}

void ZipPackage::throwIfFailed(const QIODevice &device, const QString &part) const
{
    const auto &partDevice = static_cast<const PartDevice &>(device);
    switch (partDevice.failure()) {
    case PartDevice::Failure::None:
        return;
    case PartDevice::Failure::TooLarge:
        throw SheetError(SheetError::Kind::TooLarge, d->fileName,
                         QStringLiteral("其中“%1”展开后超过%2，可能是恶意构造的文件。").arg(part, megabytes(d->limit)));
    case PartDevice::Failure::Damaged:
        throw SheetError(SheetError::Kind::Damaged, d->fileName, {}, part + QStringLiteral(": ") + partDevice.detail());
    }
}

} // namespace qv::sheet::detail
