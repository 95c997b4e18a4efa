#pragma once

#include "engine/extractordocumentnode.h"

namespace Trivaro {

class ExtractorDocumentProcessor;
class ProcessorRegistry;

class ExtractorDocumentNodeFactoryPrivate
{
public:
    /// False, with one warning, once the nodes of the running extraction are used up.
    bool hasNodeBudget() const;
    /// Counts @p node against the budget when it is a node.
    ExtractorDocumentNode counted(ExtractorDocumentNode &&node) const;
    /// From now on at most @p count further nodes are made; a negative count sets no limit.
    void startNodeBudget(int count);

    ProcessorRegistry *registry = nullptr;
    // Owned by the registry: the nodes it makes may outlive this factory or its setting.
    const ExtractorDocumentProcessor *externalProcessor = nullptr;
    // Nodes are made through a const factory from every processor of an extraction.
    mutable int remainingNodes = -1;
    mutable bool budgetWarned = false;
    int nodeBudget = -1;
};

}
