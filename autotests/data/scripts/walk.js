// What a script author's debug lines do: write whatever they get as JSON, walk every link.

function result(text) {
    return { "@type": "Thing", "name": text };
}

function stringifyNode(content, node) {
    return node.mimeType === "application/x-trivaro-test-tree" ? result(JSON.stringify(node)) : [];
}

// Test extractors run on every node; these look at the HTML document only.
function onHtml(node, f) {
    return node.mimeType === "text/html" ? result(f()) : [];
}

function stringifyContent(content, node) {
    return onHtml(node, function() { return JSON.stringify(content); });
}

function stringifyElement(content, node) {
    return onHtml(node, function() { return JSON.stringify(content.root.firstChild); });
}

function stringifyMissingElement(content, node) {
    return onHtml(node, function() { return JSON.stringify(content.root.parent); });
}

function stringifyNullNode() {
    // Too short to be a document: the engine hands back a null node.
    return result(JSON.stringify(ExtractorEngine.extract("abc")));
}

function walkToTop(content, node) {
    var hops = 0;
    for (var current = node; current !== null; current = current.parent) {
        ++hops;
    }
    return result("" + hops);
}

function walkElements(content, node) {
    if (node.mimeType !== "text/html") {
        return [];
    }
    var names = [];
    var pending = [content.root];
    while (pending.length > 0) {
        var element = pending.pop();
        for (; element !== null; element = element.nextSibling) {
            names.push(element.name);
            if (element.firstChild !== null) {
                pending.push(element.firstChild);
            }
        }
    }
    return result(names.join(" "));
}
