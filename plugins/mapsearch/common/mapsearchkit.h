#ifndef MAPSEARCHKIT_H
#define MAPSEARCHKIT_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <boundedxml.h>

class HttpRequester;
class QObject;

// The search flow the three providers share: building the request URL,
// handing it to the requester, and reading the elements of a reply that
// nobody vouches for.
namespace MapSearchKit {

// A coordinate in a request: general form, six significant digits, always
// with a point whatever the locale ("37.6173", "55").
QString formatCoordinate(double AValue);

// Fills the placeholders %1 to %9 of ATemplate in one pass: %1 with the
// typed text made into one query value, %2 onwards with AValues. The values
// are never scanned again, so a "%3A" inside the encoded text stays as it is.
QUrl buildSearchUrl(const QString &ATemplate, const QString &AText, const QStringList &AValues);

// Starts the GET with the id "request"; the reply comes back to the
// receiver's onResultReceived(QByteArray,QString). False without a
// requester or when it refuses.
bool sendSearchRequest(HttpRequester *ARequester, const QUrl &AUrl, QObject *AReceiver);

// An element whose text a reply parser reads: the first child named Name
// of the element that row Parent of the same table names, or of the
// element being read when Parent is -1. A row that another row names as its
// parent is a way down to that row and has no text of its own.
struct ChildPath
{
	int parent;
	const char *name;
};

// The texts that readChildTexts() found for the rows of a table.
template <int Rows>
struct ChildTexts
{
	QString texts[Rows];
	bool found[Rows] = {};

	bool has(int ARow) const { return found[ARow]; }
	const QString &text(int ARow) const { return texts[ARow]; }
};

// Reads the element that AReader has just started, to its end, and gives
// for every row of APaths whether its element exists and, for a row that is
// no way down, the element's text. Later elements of a row's name are not
// looked at, and neither is anything below an element that no row names.
void readChildTexts(PluginKit::BoundedXmlReader &AReader, const ChildPath *APaths, int ARows,
                    QString *ATexts, bool *AFound);

template <int Rows>
void readChildTexts(PluginKit::BoundedXmlReader &AReader, const ChildPath (&APaths)[Rows], ChildTexts<Rows> &ATexts)
{
	readChildTexts(AReader, APaths, Rows, ATexts.texts, ATexts.found);
}

}

#endif // MAPSEARCHKIT_H
