#include "viewer/ReportSetReader.h"

#include "data/RowSink.h"
#include "data/RowsetXml.h"
#include "viewer/PageColumnFacts.h"
#include "platform/MarkerLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ReportSetReader::ReportSetReader(const QString& dir, const QString& setId, Rows rows)
    : dir_(dir), setId_(setId), rows_(rows) {}

namespace {

// Passes a data file's rows on as texts once its fields match the header's columns.
class PageRows : public RowSink {
public:
    PageRows(int columns, const std::function<void(const QStringList&)>& take) : columns_(columns), take_(take) {}
    QString mismatch;
    void beginSet(const QVector<Field>& fields, const QVector<Judged>&) override {
        if (fields.size() != columns_)
            mismatch = QStringLiteral("页头有 %1 个栏目，数据文件有 %2 个字段").arg(columns_).arg(fields.size());
    }
    bool row(RecordSet::Row&& row) override {
        if (!mismatch.isEmpty()) return false;
        take_(ViewerPage::texts(row));
        return true;
    }
    void endSet() override {}

private:
    int columns_;
    const std::function<void(const QStringList&)>& take_;
};

}  // namespace

bool ReportSetReader::readRows(int page, const std::function<void(const QStringList&)>& take, QString* error) const {
    const QString where = QStringLiteral("报表 %1 第 %2 页：").arg(setId_).arg(page);
    if (page < 1 || page > pages_.size()) {
        if (error) *error = where + QStringLiteral("没有这一页");
        return false;
    }
    PageRows rows(pages_[page - 1].columnCount(), take);
    QString why;
    const bool read = RowsetXml::readFile(dataPath(page), rows, &why);
    if (read && rows.mismatch.isEmpty()) return true;
    if (error)
        *error = where + (!rows.mismatch.isEmpty()
                              ? rows.mismatch
                              : QStringLiteral("无法读取数据文件 %1（%2）").arg(QDir::toNativeSeparators(dataPath(page)), why));
    return false;
}

bool ReportSetReader::isValidSetId(const QString& setId) {
    if (setId.isEmpty() || setId.size() > 7) return false;
    for (QChar c : setId)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString ReportSetReader::headerPath(int page) const {
    return QDir(dir_).filePath(QStringLiteral("%1%2.pg").arg(setId_).arg(page, 5, 10, QLatin1Char('0')));
}

QString ReportSetReader::dataPath(int page) const {
    return QDir(dir_).filePath(QStringLiteral("%1%2.dat").arg(setId_).arg(page, 5, 10, QLatin1Char('0')));
}

QString ReportSetReader::endPath() const { return QDir(dir_).filePath(setId_ + QStringLiteral(".end")); }

QString ReportSetReader::lockPath() const { return QDir(dir_).filePath(setId_ + QStringLiteral(".lock")); }

bool ReportSetReader::writerGone() const {
    // A set without a lock file (written by another program) is taken as still being written.
    return QFileInfo::exists(lockPath()) && !MarkerLock::isHeldByOther(lockPath());
}

int ReportSetReader::refresh() {
    if (isFinished()) return 0;
    if (!isValidSetId(setId_)) {
        state_ = State::Failed;
        error_ = QStringLiteral("报表编号“%1”无效：应为数字").arg(setId_);
        return 0;
    }
    // The marker is looked at before the pages: when it was there, every page was too.
    const bool ended = QFile::exists(endPath());
    const int before = int(pages_.size());
    while (QFile::exists(dataPath(int(pages_.size()) + 1))) {
        if (!readPage(int(pages_.size()) + 1)) {
            state_ = State::Failed;
            return int(pages_.size()) - before;
        }
    }
    if (ended) {
        if (pages_.isEmpty()) {
            state_ = State::Failed;
            error_ = QStringLiteral("报表 %1 没有任何页").arg(setId_);
        } else {
            state_ = State::Complete;
        }
    } else if (state_ == State::Receiving && !QFile::exists(headerPath(1)) && !QFile::exists(dataPath(1))) {
        // The writer removes a set it could not finish (a full disk): stop waiting for it.
        state_ = State::Failed;
        error_ = QStringLiteral("报表 %1 没有写完，写报表的程序已将它删除").arg(setId_);
    } else if (!pages_.isEmpty() || QFile::exists(headerPath(1)) || QFileInfo::exists(lockPath())) {
        // The writer ends by writing the marker and then letting its lock go: a free lock
        // with the marker there after all is a set that has just been finished.
        if (writerGone() && !QFile::exists(endPath())) {
            state_ = State::CutShort;
            error_ = QStringLiteral("报表 %1 没有写完：写报表的程序已经中断，不会再有新的页。").arg(setId_);
        } else if (!pages_.isEmpty() || QFile::exists(headerPath(1))) {
            state_ = State::Receiving;
        }
    }
    return int(pages_.size()) - before;
}

bool ReportSetReader::readPage(int page) {
    const QString where = QStringLiteral("报表 %1 第 %2 页：").arg(setId_).arg(page);
    QFile headerFile(headerPath(page));
    if (!headerFile.open(QIODevice::ReadOnly)) {
        error_ = where + QStringLiteral("无法读取页头文件 %1（%2）")
                             .arg(QDir::toNativeSeparators(headerFile.fileName()), headerFile.errorString());
        return false;
    }
    QString why;
    std::optional<PageHeader> header = PageHeader::parse(headerFile.readAll(), &why);
    if (!header) {
        error_ = where + why;
        return false;
    }
    if (rows_ == Rows::Streamed) {
        // The rows are read when they are written out; the data file is there (see refresh).
        const PageColumnFacts facts(*header);
        pages_.append(ViewerPage::withoutRows(std::move(*header), facts));
        return true;
    }
    std::optional<RecordSet> rows = RowsetXml::loadFile(dataPath(page), &why);
    if (!rows) {
        error_ = where + QStringLiteral("无法读取数据文件 %1（%2）").arg(QDir::toNativeSeparators(dataPath(page)), why);
        return false;
    }
    std::optional<ViewerPage> built = ViewerPage::make(std::move(*header), *rows, &why);
    if (!built) {
        error_ = where + why;
        return false;
    }
    pages_.append(std::move(*built));
    return true;
}
