/*
 * Serialises the added files into Qt's binary resource format and registers the result.
 * registerBundle() turns the flat path map into a tree of nodes, lists that tree breadth first,
 * writes the tree, contents and names sections from the list and joins them behind a header.
 * QResource reads m_data in place, so the buffer must stay unchanged until unregisterBundle(),
 * which the destructor calls too. Files added after a registration show up only after the next
 * one.
 */
#include "testresourcebundle.h"

#include <QResource>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <vector>

namespace Trivaro::Test {

namespace {
// The binary resource format, version 1: a header, then the node tree, the file contents and the
// node names. Children of a directory are consecutive nodes sorted by the hash of their name.
constexpr quint32 FormatVersion = 1;
// The type matters here: appendBigEndian() writes as many bytes as its argument's type has.
constexpr quint16 DirectoryFlag = 0x02;
constexpr quint16 AnyTerritory = 0;
constexpr quint16 LanguageC = 1;

// A node counts as a directory until registerBundle() finds a path that ends on it.
struct Node {
    QByteArray content;
    std::map<QString, Node> children;
    bool isDirectory = true;
};

// Points into the node tree local to registerBundle() and is valid only as long as that.
// firstChild is an index into the entry list and is set for directories only.
struct Entry {
    QString name;
    const Node *node;
    int firstChild = 0;
};

// The name hash the resource system looks children up by.
quint32 nameHash(const QString &name)
{
    quint32 h = 0;
    for (const QChar c : name) {
        h = (h << 4) + c.unicode();
        // The top four bits are folded back in and cleared, which keeps the hash within 28 bits.
        // "ab" gives 0x61 * 16 + 0x62 = 0x672.
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

template<typename T>
void appendBigEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(T));
}
}

TestResourceBundle::~TestResourceBundle()
{
    unregisterBundle();
}

void TestResourceBundle::addFile(const QString &path, const QByteArray &content)
{
    m_files.insert(path, content);
}

bool TestResourceBundle::registerBundle()
{
    // Must happen before m_data is rebuilt, because the old registration is identified by the old
    // buffer's address.
    unregisterBundle();

    Node root;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        Node *node = &root;
        for (const QString &segment : it.key().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // Creates missing directories on the way: "/org/example/file.bin" passes through "org"
            // and "example" and stops at "file.bin".
            node = &node->children[segment];
        }
        node->isDirectory = false;
        node->content = it.value();
    }

    std::vector<Entry> entries{{QString(), &root}};
    // Loops by index because the list grows inside the loop, which would invalidate iterators and
    // references into it.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Node *node = entries[i].node;
        if (!node->isDirectory) {
            continue;
        }
        std::vector<Entry> children;
        for (const auto &[name, child] : node->children) {
            children.push_back({name, &child});
        }
        // The lookup searches siblings by hash, so they must be in that order. Names with equal
        // hashes keep the map's name order.
        std::stable_sort(children.begin(), children.end(), [](const Entry &lhs, const Entry &rhs) {
            return nameHash(lhs.name) < nameHash(rhs.name);
        });
        // Children go to the end of the list as one run: a root with two children has firstChild
        // 1, and the children of entry 1 start at 3.
        entries[i].firstChild = int(entries.size());
        entries.insert(entries.end(), children.begin(), children.end());
    }

    QByteArray tree;
    QByteArray contents;
    QByteArray names;
    for (const Entry &entry : entries) {
        quint32 nameOffset = 0;
        // The root has no name record; its offset stays 0.
        if (!entry.name.isEmpty()) {
            nameOffset = quint32(names.size());
            appendBigEndian(names, quint16(entry.name.size()));
            appendBigEndian(names, nameHash(entry.name));
            for (const QChar c : entry.name) {
                appendBigEndian(names, quint16(c.unicode()));
            }
        }
        appendBigEndian(tree, nameOffset);
        if (entry.node->isDirectory) {
            appendBigEndian(tree, DirectoryFlag);
            appendBigEndian(tree, quint32(entry.node->children.size()));
            appendBigEndian(tree, quint32(entry.firstChild));
        } else {
            // A file node takes 4 + 2 + 2 + 2 + 4 = 14 bytes, the same as a directory node with 4
            // + 2 + 4 + 4, so a node's position follows from its index.
            appendBigEndian(tree, quint16(0));
            appendBigEndian(tree, AnyTerritory);
            appendBigEndian(tree, LanguageC);
            appendBigEndian(tree, quint32(contents.size()));
            appendBigEndian(contents, quint32(entry.node->content.size()));
            contents.append(entry.node->content);
        }
    }

    // Four magic bytes and four 32-bit numbers. The section offsets count from the start of the
    // buffer, while those inside the nodes count from the start of their section.
    constexpr quint32 headerSize = 20;
    m_data = QByteArrayLiteral("qres");
    appendBigEndian(m_data, FormatVersion);
    appendBigEndian(m_data, headerSize);
    appendBigEndian(m_data, quint32(headerSize + tree.size()));
    appendBigEndian(m_data, quint32(headerSize + tree.size() + contents.size()));
    m_data += tree + contents + names;

    m_registered = QResource::registerResource(reinterpret_cast<const uchar *>(m_data.constData()));
    return m_registered;
}

void TestResourceBundle::unregisterBundle()
{
    if (m_registered) {
        QResource::unregisterResource(reinterpret_cast<const uchar *>(m_data.constData()));
        m_registered = false;
    }
}

}
