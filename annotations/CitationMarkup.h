#pragma once
#include <QString>

#include <vector>

// A piece of a citation text in one style.
struct CitationRun {
    QString text;
    bool italic = false;
    bool operator==(const CitationRun &) const = default;
};

// A ready-made citation as the service sends it ("Siregar (1996). <i>Laskar Senja</i>. Pustaka."): <i> and
// <em> mark italics, entities are read (&amp;, &lt;, &#233; ...), every other tag is dropped. Neighbouring
// runs differ in style; no run is empty.
std::vector<CitationRun> citationRuns(const QString &markup);
