#pragma once

#include "extractordocumentnode.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace Trivaro {

/// Keeps the content of a node from being released while the node or one of its descendants
/// has a handle: each node's anchor holds its parent's, and the node hands its content over to
/// its anchor when it goes. The last holder of an anchor releases that content, a child's before
/// the parent's it may point into.
class ExtractorDocumentNodeAnchor
{
public:
    ~ExtractorDocumentNodeAnchor();

    std::shared_ptr<ExtractorDocumentNodeAnchor> parent;
    // Set when the node goes.
    const ExtractorDocumentProcessor *processor = nullptr;
    QString mimeType;
    QVariant content;
};

class ExtractorDocumentNodePrivate
{
public:
    ~ExtractorDocumentNodePrivate();

    /// The anchor, created when the node first takes part in a tree.
    const std::shared_ptr<ExtractorDocumentNodeAnchor> &ensureAnchor();

    std::weak_ptr<ExtractorDocumentNodePrivate> parent;
    QVector<ExtractorDocumentNode> childNodes;
    QString mimeType;
    QVariant content;
    QDateTime contextDateTime;
    const ExtractorDocumentProcessor *processor = nullptr;
    ExtractorResult result;
    QVariant location;
    QJSEngine *scriptEngine = nullptr;
    QString usedExtractor;
    // Set by the engine, so that a node walked again is not expanded a second time.
    bool expanded = false;
    std::shared_ptr<ExtractorDocumentNodeAnchor> anchor;
};

}
