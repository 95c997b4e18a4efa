/*
 * Indexes entry names by the prefix up to their last slash, so that listing a directory's files is
 * one hash lookup, while listing its subdirectories scans the known prefixes in order of
 * appearance.
 */
#include "zipentryindex_p.h"

#include <QSet>

using namespace Trivaro::Archive;

namespace {

QString prefixOf(const QString &directory)
{
    return directory.isEmpty() ? QString() : directory + QLatin1Char('/');
}

}

void ZipEntryIndex::addDirectory(const QString &prefix)
{
    if (!m_filesByPrefix.contains(prefix)) {
        m_filesByPrefix.insert(prefix, {});
        m_prefixes.push_back(prefix);
    }
}

void ZipEntryIndex::addEntry(const QString &name, uint64_t index)
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    // "a/b.txt" gives "a/"; "b.txt" has no slash, so -1 + 1 gives the empty prefix of the top.
    const QString prefix = name.left(slash + 1);
    addDirectory(prefix);
    // A name ending in a slash, or an empty one, adds only its directory.
    if (slash == name.size() - 1 || m_files.contains(name)) {
        return;
    }
    m_files.insert(name, index);
    m_filesByPrefix[prefix].push_back(name.mid(slash + 1));
}

int64_t ZipEntryIndex::fileIndex(const QString &path) const
{
    const auto it = m_files.constFind(path);
    return it == m_files.constEnd() ? -1 : static_cast<int64_t>(it.value());
}

QStringList ZipEntryIndex::fileNames(const QString &directory) const
{
    return m_filesByPrefix.value(prefixOf(directory));
}

QStringList ZipEntryIndex::directoryNames(const QString &directory) const
{
    const QString prefix = prefixOf(directory);
    QStringList names;
    QSet<QString> seen;
    for (const QString &known : m_prefixes) {
        if (known.size() <= prefix.size() || !known.startsWith(prefix)) {
            continue;
        }
        // For prefix "a/", the known "a/b/c/" has its next slash at 3 and yields "b", although
        // "a/b/" itself may be unknown.
        const int end = known.indexOf(QLatin1Char('/'), prefix.size());
        const QString name = known.mid(prefix.size(), end - prefix.size());
        if (!seen.contains(name)) {
            seen.insert(name);
            names.push_back(name);
        }
    }
    return names;
}
