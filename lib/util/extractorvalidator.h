#pragma once

#include "trivaro_export.h"

#include <QVariant>

#include <memory>
#include <vector>

struct QMetaObject;

namespace Trivaro {

class ExtractorValidatorPrivate;

/// Decides whether an extracted element is complete enough to show: of an accepted top-level
/// type, and passing the completeness rule of every class in its hierarchy that has one.
/// Rejections are explained by debug lines in the "org.norvel.trivaro.extractorValidator" category.
class TRIVARO_EXPORT ExtractorValidator
{
public:
    ExtractorValidator();
    ~ExtractorValidator();
    ExtractorValidator(const ExtractorValidator &) = delete;
    ExtractorValidator &operator=(const ExtractorValidator &) = delete;

    /// Top-level classes to accept (a class derived from a listed one counts); empty accepts all.
    void setAcceptedTypes(std::vector<const QMetaObject *> &&acceptedTypes);
    /// When false, a bare cancellation of a reservation (no reservationFor) is accepted too.
    void setAcceptOnlyCompleteElements(bool completeOnly);

    bool isValidElement(const QVariant &elem) const;

private:
    std::unique_ptr<ExtractorValidatorPrivate> d;
};

}
