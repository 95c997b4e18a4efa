// One result per run, named after the node that triggered it.
function main(content, node, trigger) {
    return { "@type": "Thing", "name": trigger.content, "description": content + " " + node.mimeType };
}

function describe(content, node, trigger) {
    return { "@type": "Thing", "name": trigger.content, "description": String(node.content === trigger.content) };
}
