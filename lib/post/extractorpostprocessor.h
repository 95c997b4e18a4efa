#pragma once

#include "trivaro_export.h"

#include <QVariant>
#include <QVector>

#include <memory>

class QDateTime;

namespace Trivaro {

class ExtractorPostprocessorPrivate;

/// Turns extracted elements into a clean list: each normalised by its type, elements that
/// describe the same thing merged, loose trips, places and events folded into the reservations
/// that hold them, a trip that only spans two legs present on their own dropped, and the list
/// sorted by time. Collects over several process() calls. It does not validate: run
/// ExtractorValidator on the result.
///
/// At most 1000 elements are taken in; the rest are dropped with a warning, as no booking has
/// that many and merging costs the square of their number.
class TRIVARO_EXPORT ExtractorPostprocessor
{
public:
    ExtractorPostprocessor();
    /// @p other must not be used afterwards, except to be destroyed or assigned to.
    ExtractorPostprocessor(ExtractorPostprocessor &&other) noexcept;
    ExtractorPostprocessor &operator=(ExtractorPostprocessor &&other) noexcept;
    ~ExtractorPostprocessor();
    ExtractorPostprocessor(const ExtractorPostprocessor &) = delete;
    ExtractorPostprocessor &operator=(const ExtractorPostprocessor &) = delete;

    /// Normalises @p data and merges it into the collection.
    void process(const QVector<QVariant> &data);
    /// The collection, folded and sorted. Const, but it folds and sorts the stored collection, so
    /// one post-processor is for one thread at a time.
    QVector<QVariant> result() const;

    /// The date the document was received, for boarding passes, whose dates have no year; when
    /// invalid, a reservation's modification time stands in. Applies to later process() calls.
    void setContextDate(const QDateTime &dateTime);
    /// Has no effect: validation is the caller's separate step.
    void setValidationEnabled(bool validate);

private:
    std::unique_ptr<ExtractorPostprocessorPrivate> d;
};

}
