// Scripts that run up against the time limit of one second per call.
function busyWait(ms) {
    var end = Date.now() + ms;
    while (Date.now() < end) {}
}

function almostTooSlow() {
    busyWait(950);
    return { "@type": "Thing", "name": "slow" };
}

// Each half alone stays within the limit, both together do not.
function slowNested(content) {
    busyWait(700);
    if (content != "outer") {
        return { "@type": "Thing", "name": "inner" };
    }
    ExtractorEngine.extract("inner");
    return { "@type": "Thing", "name": "outer" };
}

function nestedThenLoop(content) {
    if (content != "outer") {
        return [];
    }
    ExtractorEngine.extract("inner");
    while (true) {}
}
