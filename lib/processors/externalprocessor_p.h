#pragma once

#include "trivaro_export.h"

#include "engine/extractordocumentprocessor.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace Trivaro {

/// PDF documents extracted by the trivaro-extractor program in a child process, so that a
/// document that crashes or hangs the PDF library cannot take the caller with it. The document
/// is not opened here: the node holds its bytes, and its own results are what the child prints.
class TRIVARO_AUTOTEST_EXPORT ExternalProcessor : public ExtractorDocumentProcessor
{
public:
    /// Runs the program installed in the library's program directory.
    ExternalProcessor();
    /// Runs @p programPath instead, which must be an absolute path, and gives it @p finishLimit
    /// to finish; for tests.
    explicit ExternalProcessor(const QString &programPath, std::chrono::milliseconds finishLimit = std::chrono::seconds(15));

    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;

    /// The canonical path of the program; empty when it is not a regular executable file.
    QString programPath() const;
    /// The child's command line for @p node: context date, the extractors that apply to the
    /// node as a PDF or as text, no validation, and the repository's additional search paths.
    static QStringList childArguments(ExtractorDocumentNode &node, const ExtractorEngine *engine);

private:
    QString m_programPath;
    std::chrono::milliseconds m_finishLimit;
};

}
