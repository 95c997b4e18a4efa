#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Trivaro::Test {

/// A Qt resource bundle assembled in memory from generated files, so that tests can put
/// generated data under a resource path that the library reads (":/..."). The files are
/// visible between registerBundle() and the bundle's destruction.
class TestResourceBundle
{
public:
    TestResourceBundle() = default;
    ~TestResourceBundle();
    TestResourceBundle(const TestResourceBundle &) = delete;
    TestResourceBundle &operator=(const TestResourceBundle &) = delete;

    /// @p path is absolute within the resource tree, e.g. "/org/example/file.bin".
    void addFile(const QString &path, const QByteArray &content);
    bool registerBundle();
    void unregisterBundle();

private:
    QMap<QString, QByteArray> m_files;
    QByteArray m_data;
    bool m_registered = false;
};

}
