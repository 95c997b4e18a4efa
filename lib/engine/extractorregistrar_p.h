#pragma once

#include "trivaro_export.h"

#include "engine/abstractextractor.h"

#include <memory>

namespace Trivaro::Internal {

using ExtractorCreator = std::unique_ptr<AbstractExtractor> (*)();

/// Adds a compiled-in extractor to the repository: loaded ahead of the script extractors, so a
/// script of the same name is dropped. Takes effect at once when the repository exists already.
TRIVARO_AUTOTEST_EXPORT void addCompiledInExtractor(ExtractorCreator create);

/// Each compiled-in extractor's source file defines one at namespace scope, so no central list
/// names them:
///
///     static const Internal::ExtractorRegistrar<ActivityPubExtractor> registration;
template <typename Extractor> class ExtractorRegistrar
{
public:
    ExtractorRegistrar() { addCompiledInExtractor(&create); }

private:
    static std::unique_ptr<AbstractExtractor> create() { return std::make_unique<Extractor>(); }
};

}
