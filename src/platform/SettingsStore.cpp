#include "platform/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {

std::unique_ptr<QSettings> open(const QString& folder, const QString& application) {
#ifdef Q_OS_WIN
    if (folder.isEmpty())
        return std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + application,
            QSettings::NativeFormat);
#endif
    auto s = std::make_unique<QSettings>(QDir(folder).filePath(application + QStringLiteral(".ini")),
                                         QSettings::IniFormat);
    return s;
}

// QSettings reads "/" as a group separator; a section or key holding one stays one name.
QString keyPath(const QString& section, const QString& key) {
    QString s = section, k = key;
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    k.replace(QLatin1Char('/'), QLatin1Char('_'));
    return s + QLatin1Char('/') + k;
}

// QSettings writes the INI file under another name and renames it into place only when every
// byte was written (a full disk leaves the old file whole): only the status says it failed.
bool synced(QSettings& s, QString* error) {
    s.sync();
    if (s.status() == QSettings::NoError) return true;
    if (error)
        *error = QStringLiteral("无法保存设置文件 %1（%2）")
                     .arg(QDir::toNativeSeparators(s.fileName()),
                          s.status() == QSettings::AccessError ? QStringLiteral("磁盘已满或没有写入权限")
                                                               : QStringLiteral("文件格式有误"));
    return false;
}

}  // namespace

SettingsStore::SettingsStore(const QString& folder) : folder_(folder) {
#ifndef Q_OS_WIN
    if (folder_.isEmpty())
        folder_ = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                      .filePath(QStringLiteral("paysum"));
#endif
}

QString SettingsStore::get(const QString& application, const QString& section, const QString& key,
                           const QString& defaultValue) const {
    auto s = open(folder_, application);
    return s->value(keyPath(section, key), defaultValue).toString();
}

bool SettingsStore::set(const QString& application, const QString& section, const QString& key,
                        const QString& value, QString* error) {
    return set(application, section, {{key, value}}, error);
}

bool SettingsStore::set(const QString& application, const QString& section,
                        const QList<QPair<QString, QString>>& values, QString* error) {
    if (!folder_.isEmpty()) QDir().mkpath(folder_);
    auto s = open(folder_, application);
    for (const auto& kv : values) s->setValue(keyPath(section, kv.first), kv.second);
    return synced(*s, error);
}

bool SettingsStore::remove(const QString& application, const QString& section, const QString& key, QString* error) {
    auto s = open(folder_, application);
    s->remove(keyPath(section, key));
    return synced(*s, error);
}

QStringList SettingsStore::keys(const QString& application, const QString& section) const {
    auto s = open(folder_, application);
    QString group = section;
    group.replace(QLatin1Char('/'), QLatin1Char('_'));
    s->beginGroup(group);
    return s->childKeys();
}
