#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

// Writes files whole: under a file's name a reader finds either the complete new file or
// nothing of this write (a file written under another name beside it and renamed into place
// once every byte, the last buffered ones too, is written and the file closed without error).
// Report sets, exports and their callers check every step through it; a caller that must
// survive a full disk in tests hands in a writer whose devices fail as a full disk does.
class FileWriter {
public:
    enum class Sync {
        EachFile,  // every byte on the disk before the file is put in place (exports, settings)
        None,      // left to the caller's sync(): report sets, thousands of small files at once
    };
    explicit FileWriter(Sync sync = Sync::EachFile) : sync_(sync) {}

    // Writes the file's bytes into the device; false with the reason in *why.
    using Fill = std::function<bool(QIODevice& device, QString* why)>;

    virtual ~FileWriter() = default;

    // The writer of the real disk, for callers that were given none.
    static FileWriter& disk();
    // The same without forcing each file to the disk: a report set is thousands of small
    // files that the viewer reads as they appear, and a forced write per file cost a
    // statistics run more than its pages took to make. The set's writer makes its pages
    // durable at once with sync() before it writes the end marker.
    static FileWriter& reportSets();

    // Opens path for a whole-file write; nullptr with the reason in *why.
    virtual std::unique_ptr<QIODevice> open(const QString& path, QString* why);
    // Puts what was written in place under the path; false with the reason in *why, and then
    // nothing of this write is left. A device dropped without commit leaves nothing either.
    virtual bool commit(QIODevice& device, QString* why);
    // Makes the files written at these paths, and their names in their folders, durable:
    // after it a power cut leaves them as they are now. One pass for many files where the
    // system allows it. False with the reason in *why.
    virtual bool sync(const QStringList& paths, QString* why);

    // open, fill, commit; false with the reason in *why (the caller names the file).
    bool write(const QString& path, const Fill& fill, QString* why);
    bool write(const QString& path, const QByteArray& bytes, QString* why);

private:
    Sync sync_;
};
