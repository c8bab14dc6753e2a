#pragma once
// The PDF reader's headers, for every source that uses the reader.
//
// They include <iostream>, and with this standard library every source that includes
// <iostream> sets up the standard streams before main (the classic locale and the eight
// stream objects: about a hundred thousand instructions and a dozen pages first touched at
// every start of every program). Nothing that uses the reader writes to the standard
// streams, so the reader's headers are read here with <iostream> marked as read: they get
// <istream> and <ostream>, which declare everything they name, and a source that names
// std::cout or std::cerr without including <iostream> itself does not compile. A source
// that includes <iostream> itself (before or after) gets it whole.

// The reader's headers ask which form of its old pointer type to offer: none.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif

#include <istream>
#include <ostream>

#ifndef _GLIBCXX_IOSTREAM
#define _GLIBCXX_IOSTREAM 1
#define PLATFORM_PDF_IOSTREAM_SKIPPED
#endif
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#ifdef PLATFORM_PDF_IOSTREAM_SKIPPED
#undef _GLIBCXX_IOSTREAM
#undef PLATFORM_PDF_IOSTREAM_SKIPPED
#endif
