#!/usr/bin/env node
// citeproc-js.js - a document's citations and reference list as the npm package
// `citeproc` formats them, for csl-compare.
//
//   node citeproc-js.js < request.json > answer.json
//
// The request: {"style": CSL file, "locales": folder of locales-xx-XX.xml, "lang": "en-US",
// "items": CSL-JSON items, "citations": [[{"id", "label", "locator"}, ...], ...],
// "note": whether each citation is a footnote}. The answer: {"citations": [html, ...] in
// request order, "bibliography": [{"id", "html"}, ...] in the list's order}. Every item
// is listed in the bibliography, cited or not.
"use strict";

const fs = require("fs");
const path = require("path");
const CSL = require("citeproc");

function main() {
    const request = JSON.parse(fs.readFileSync(0, "utf8"));
    const items = new Map(request.items.map((item) => [String(item.id), item]));
    const sys = {
        retrieveItem: (id) => items.get(String(id)),
        retrieveLocale: (lang) => {
            const file = path.join(request.locales, `locales-${lang}.xml`);
            return fs.existsSync(file) ? fs.readFileSync(file, "utf8") : false;
        },
    };
    const engine = new CSL.Engine(sys, fs.readFileSync(request.style, "utf8"), request.lang, true);
    engine.setOutputFormat("html");
    engine.updateItems([...items.keys()]);

    // Each citation is processed after those before it; a later one may change an
    // earlier one's text (disambiguation), so the last text given for each is kept.
    const texts = new Array(request.citations.length).fill("");
    const before = [];
    request.citations.forEach((cites, i) => {
        const citation = {
            citationID: `c${i}`,
            citationItems: cites.map((c) => {
                const item = { id: c.id };
                if (c.locator) {
                    item.locator = c.locator;
                    item.label = c.label || "page";
                }
                return item;
            }),
            properties: { noteIndex: request.note ? i + 1 : 0 },
        };
        const [status, changed] = engine.processCitationCluster(citation, before, []);
        if (status.bibchange === undefined && status.citation_errors && status.citation_errors.length)
            throw new Error(JSON.stringify(status.citation_errors));
        for (const [index, text] of changed)
            texts[index] = text;
        before.push([citation.citationID, citation.properties.noteIndex]);
    });

    const bibliography = [];
    const made = engine.makeBibliography();
    if (made) {
        const [params, entries] = made;
        entries.forEach((html, i) => bibliography.push({ id: String(params.entry_ids[i][0]), html }));
    }
    process.stdout.write(JSON.stringify({ citations: texts, bibliography }));
}

main();
