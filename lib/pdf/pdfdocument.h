#pragma once

#include "trivaro_export.h"

#include "pdf/pdfpage.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class QByteArray;

namespace Trivaro {

class PdfDocumentPrivate;

/// A PDF file held in memory, with its pages and document information.
/// Not thread-safe: no two threads may use PDF documents at the same time.
class TRIVARO_EXPORT PdfDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(QVariantList pages READ pagesVariant CONSTANT)
    Q_PROPERTY(QDateTime creationTime READ creationTime CONSTANT)
    Q_PROPERTY(QDateTime modificationTime READ modificationTime CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString producer READ producer CONSTANT)
    Q_PROPERTY(QString creator READ creator CONSTANT)
    Q_PROPERTY(QString author READ author CONSTANT)
public:
    ~PdfDocument() override;

    /// Opens @p data; null (with a warning) when it is no readable PDF. The caller owns the result.
    static PdfDocument *fromData(const QByteArray &data, QObject *parent = nullptr);
    /// True when the data begins like a PDF file.
    static bool maybePdf(const QByteArray &data);

    int pageCount() const;
    /// The page at @p index; an empty page when out of range.
    PdfPage page(int index) const;
    QVariantList pagesVariant() const;
    /// The number of bytes the document was opened from.
    int fileSize() const;

    /// The texts of all pages, in page order.
    QString text() const;

    QDateTime creationTime() const;
    QDateTime modificationTime() const;
    QString title() const;
    QString producer() const;
    QString creator() const;
    QString author() const;

private:
    explicit PdfDocument(QObject *parent);
    QString infoString(const char *key) const;
    QDateTime infoDate(const char *key) const;

    std::unique_ptr<PdfDocumentPrivate> d;
};

}
