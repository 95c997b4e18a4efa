#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Trivaro::Archive {

/// The names of an archive's entries, looked up as files in directories.
///
/// A name is split at '/' as it is: nothing is normalised, so "a//b" and "/a" have empty path
/// segments, which callers that build paths from them must refuse. Directories are known from
/// their own entries ("a/") and from the files inside them alike. The first of two entries of
/// the same name wins.
class ZipEntryIndex
{
public:
    void addEntry(const QString &name, uint64_t index);

    /// The index of the file named @p path; -1 when there is none.
    int64_t fileIndex(const QString &path) const;
    /// The names of the files directly in @p directory ("" is the top), in archive order.
    QStringList fileNames(const QString &directory) const;
    /// The names of the directories directly in @p directory, in the order they first appear.
    QStringList directoryNames(const QString &directory) const;

private:
    void addDirectory(const QString &prefix);

    QHash<QString, uint64_t> m_files;
    // Directories by their prefix: the path with a trailing '/', "" for the top. Only the
    // directories that hold files or have entries are kept, never every ancestor of a deep
    // name: the cost stays that of the names themselves.
    QHash<QString, QStringList> m_filesByPrefix;
    QStringList m_prefixes;
};

}
