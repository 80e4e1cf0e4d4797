#include "output/ReportFileSet.h"

#include "platform/AppPath.h"
#include "platform/ProgramFolder.h"
#include "platform/GbkText.h"
#include "output/ReportHeaderText.h"
#include "data/RowsetXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

ReportFileSet::ReportFileSet(const QString& reportDir, FileWriter& files) : dir_(reportDir), files_(&files) {}

QString ReportFileSet::reportDirFor(const QString& programDir) {
    return St_AppPath(ProgramFolder::filesFor(programDir)) + QStringLiteral("dhget");
}

QString ReportFileSet::lockPathOf(const QString& reportDir, const QString& setId) {
    return QDir(reportDir).filePath(setId + QStringLiteral(".lock"));
}

QStringList ReportFileSet::filesOf(int id, bool withEnd) const {
    const QString prefix = QString::number(id);
    // Page files, and the half-written files of a writer cut short (name + ".xxxx.part").
    const QRegularExpression own(QStringLiteral("^%1(\\d{5}\\.(pg|dat)(\\.[0-9a-z]+\\.part)?|\\.end\\.[0-9a-z]+\\.part%2)$")
                                     .arg(prefix, withEnd ? QStringLiteral("|\\.end") : QString()),
                                 QRegularExpression::CaseInsensitiveOption);
    QStringList files;
    for (const QString& n : QDir(dir_).entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden))
        if (own.match(n).hasMatch()) files.append(QDir(dir_).filePath(n));
    return files;
}

bool ReportFileSet::anyFileOf(int id) const {
    return !filesOf(id, true).isEmpty() || QFileInfo::exists(lockPathOf(dir_, QString::number(id)));
}

bool ReportFileSet::prepare(const RandomFraction& random, QString* error) {
    if (!QDir().mkpath(dir_)) {
        if (error) *error = QStringLiteral("无法创建报表文件夹：%1").arg(QDir::toNativeSeparators(dir_));
        return false;
    }
    removeAbandoned();
    lock_->release();  // a set this object began before is left as cut short
    written_.clear();
    // A set left by an earlier run keeps its files: draw again until the id is free. The
    // lock file is made new, so that of two writers drawing one id only one gets it.
    for (int tries = 0; tries < 1000; ++tries) {
        const int id = int(std::lround(random() * 1000000.0));
        if (anyFileOf(id)) continue;
        const QString lock = lockPathOf(dir_, QString::number(id));
        QString why;
        if (lock_->create(lock, &why)) {
            id_ = id;
            return true;
        }
        if (!QFileInfo::exists(lock)) {
            if (error) *error = QStringLiteral("无法写入报表文件 %1：%2").arg(QDir::toNativeSeparators(lock), why);
            return false;
        }
    }
    if (error) *error = QStringLiteral("报表文件夹中找不到可用的报表编号：%1").arg(QDir::toNativeSeparators(dir_));
    return false;
}

void ReportFileSet::removeAbandoned() const {
    static const QRegularExpression lockName(QStringLiteral("^(0|[1-9]\\d{0,6})\\.lock$"));
    const QDir dir(dir_);
    for (const QString& name : dir.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = lockName.match(name);
        if (!m.hasMatch()) continue;
        // Taken only when its writer has gone (ended, crashed or killed): a set being written
        // keeps its lock to the end.
        MarkerLock lock;
        if (!lock.acquire(dir.filePath(name))) continue;
        ReportFileSet left(dir_);
        left.id_ = m.captured(1).toInt();
        const bool finished = QFileInfo::exists(left.endPath());
        for (const QString& path : left.filesOf(left.id_, false))
            if (!finished || path.endsWith(QLatin1String(".part"))) QFile::remove(path);
        lock.removeAndRelease();
    }
}

QString ReportFileSet::pageName(int page, const char* ext) const {
    return QDir(dir_).filePath(QStringLiteral("%1%2.%3").arg(id_).arg(page, 5, 10, QLatin1Char('0')).arg(QLatin1String(ext)));
}

QString ReportFileSet::headerPath(int page) const { return pageName(page, "pg"); }
QString ReportFileSet::dataPath(int page) const { return pageName(page, "dat"); }
QString ReportFileSet::endPath() const { return QDir(dir_).filePath(QStringLiteral("%1.end").arg(id_)); }
QString ReportFileSet::lockPath() const { return lockPathOf(dir_, setId()); }

namespace {

bool failed(const QString& path, const QString& why, QString* error) {
    if (error) *error = QStringLiteral("无法写入报表文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

}  // namespace

bool ReportFileSet::writeHeader(int page, const QStringList& lines, QString* error) {
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i) {
        // The viewer reads GBK: a character it cannot hold would silently become "?".
        if (const auto bad = GbkText::firstUnencodable(lines[i]))
            return failed(headerPath(page),
                          QStringLiteral("第 %1 行的字符“%2”不能用 GBK 编码保存").arg(i + 1).arg(*bad), error);
        bytes += GbkText::encode(ReportHeaderText::line(lines[i])) + "\r\n";
    }
    QString why;
    if (!files_->write(headerPath(page), bytes, &why)) return failed(headerPath(page), why, error);
    written_.append(headerPath(page));
    return true;
}

bool ReportFileSet::writeData(int page, const RecordSet& rows, QString* error) {
    QString why;
    const auto fill = [&rows](QIODevice& device, QString* reason) { return RowsetXml::save(rows, &device, reason); };
    if (!files_->write(dataPath(page), fill, &why)) return failed(dataPath(page), why, error);
    written_.append(dataPath(page));
    return true;
}

bool ReportFileSet::writeEnd(QString* error) {
    QString why;
    // One sync for every page, then the marker: after a power cut a set with an end marker
    // still has every page whole.
    if (!files_->sync(written_, &why)) return failed(dir_, why, error);
    if (!files_->write(endPath(), QByteArray(), &why) || !files_->sync({endPath()}, &why))
        return failed(endPath(), why, error);
    dropLock();
    return true;
}

bool ReportFileSet::viewerClosed() const { return !QFile::exists(headerPath(1)); }

void ReportFileSet::removePages() {
    for (const QString& path : filesOf(id_, false)) QFile::remove(path);
    dropLock();
}

void ReportFileSet::removeFiles() {
    for (const QString& path : filesOf(id_, true)) QFile::remove(path);
    dropLock();
}

void ReportFileSet::dropLock() {
    if (lock_->held()) lock_->removeAndRelease();
}
