// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QtTest>
#include <testlib.h>
#include <placesanswer.h>
#include <readerlimits.h>

// Registers the status so it can be a data column, be fetched by QFETCH and be compared by
// QCOMPARE.
Q_DECLARE_METATYPE(PlacesAnswer::Status)

namespace QTest {
// Names is indexed by the status's value, so the array must follow the enum's order, from Ok as 0
// to Unreadable as 7. QTest frees the qstrdup copy with delete[].
template<> char *toString(const PlacesAnswer::Status &AStatus)
{
	static const char *const Names[] = { "Ok", "NoResults", "KeyRefused", "OverQuota", "InvalidRequest", "ServiceError",
	                                     "NoAnswer", "Unreadable" };
	return qstrdup(Names[AStatus]);
}
}

// The places service's answers as the Imagery panel reads them: recorded
// answers and hostile ones, each to its status, names and photo references.
class TestPlacesAnswer : public QObject
{
	Q_OBJECT
private slots:
	void readsTheAnswer_data();
	void readsTheAnswer();
	void keepsItsBounds_data();
	void keepsItsBounds();
};

// The path is taken under the imagery folder of the test data. A missing file yields a short text
// instead of its bytes.
static QByteArray fixture(const QString &AName)
{
	QFile file(TestLib::dataPath(QStringLiteral("imagery/") + AName));
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing fixture");
}

// The references list pairs with the names list by index: one entry per place, and an empty
// QString where a place has no photo.
void TestPlacesAnswer::readsTheAnswer_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<PlacesAnswer::Status>("status");
	QTest::addColumn<QStringList>("names");
	QTest::addColumn<QStringList>("references");
	QTest::addColumn<QString>("message");
	const QStringList none;
	// Only the first cafe has a photo, so the second reference is an empty QString. Its position
	// keeps each reference beside its place's name.
	QTest::newRow("XML, two cafes, one with a photo") << fixture(QStringLiteral("places-nearby-two-cafes.xml")) << PlacesAnswer::Ok
		<< QStringList{ QStringLiteral("Coffee & Tea #1"), QStringLiteral("Tea Corner") }
		<< QStringList{ QStringLiteral("CnRtAAAAphoto1"), QString() } << QString();
	QTest::newRow("JSON, one museum") << fixture(QStringLiteral("places-nearby-one-museum.json")) << PlacesAnswer::Ok
		<< QStringList{ QStringLiteral("State History Museum") } << QStringList{ QStringLiteral("CmRaAAAAmuseum") } << QString();
	// The quota answer gives the same status and the same message whether it comes as XML or as
	// JSON.
	QTest::newRow("XML, over the quota") << fixture(QStringLiteral("places-over-query-limit.xml")) << PlacesAnswer::OverQuota
		<< none << none << QStringLiteral("You have exceeded your daily request quota for this API.");
	QTest::newRow("JSON, over the quota") << fixture(QStringLiteral("places-over-query-limit.json")) << PlacesAnswer::OverQuota
		<< none << none << QStringLiteral("You have exceeded your daily request quota for this API.");
	QTest::newRow("XML, key refused") << fixture(QStringLiteral("places-request-denied.xml")) << PlacesAnswer::KeyRefused
		<< none << none << QStringLiteral("The provided API key is invalid.");
	QTest::newRow("XML, zero results") << fixture(QStringLiteral("places-zero-results.xml")) << PlacesAnswer::NoResults
		<< none << none << QString();
	// The body can be read, but the status text is not one known to the code, so the answer is
	// ServiceError rather than Unreadable.
	QTest::newRow("status of its own") << QByteArray("<r><status>UNKNOWN_ERROR</status></r>") << PlacesAnswer::ServiceError
		<< none << none << QString();
	QTest::newRow("invalid request") << QByteArray("{\"status\":\"INVALID_REQUEST\",\"results\":[]}") << PlacesAnswer::InvalidRequest
		<< none << none << QString();
	// A null body means no answer arrived, which is NoAnswer. The non-null empty body of the next
	// row was received, but it holds nothing to read, which is Unreadable.
	QTest::newRow("null body: the request failed") << QByteArray() << PlacesAnswer::NoAnswer << none << none << QString();
	QTest::newRow("empty body") << QByteArray("") << PlacesAnswer::Unreadable << none << none << QString();
	QTest::newRow("HTML instead of XML") << fixture(QStringLiteral("html-instead-of-xml.html")) << PlacesAnswer::Unreadable
		<< none << none << QString();
	QTest::newRow("a picture instead of XML") << fixture(QStringLiteral("streetview-1x1-green.png")) << PlacesAnswer::Unreadable
		<< none << none << QString();
	// Cut to 200 bytes, the recorded answer is refused whole. No partial list of places is kept.
	QTest::newRow("truncated XML") << fixture(QStringLiteral("places-nearby-two-cafes.xml")).left(200) << PlacesAnswer::Unreadable
		<< none << none << QString();
	// A result without a status is not enough: the answer is refused.
	QTest::newRow("XML without a status") << QByteArray("<r><result><name>A</name></result></r>") << PlacesAnswer::Unreadable
		<< none << none << QString();
	// A status that is a number makes the whole answer Unreadable, even though a result with a
	// name follows.
	QTest::newRow("JSON status that is not text") << QByteArray("{\"status\":7,\"results\":[{\"name\":\"A\"}]}")
		<< PlacesAnswer::Unreadable << none << none << QString();
	// Qt 5's parser leaks the value it drops for a repeated key: such an
	// answer is refused before it is parsed, however the key is written.
	QTest::newRow("JSON key repeated") << QByteArray("{\"status\":\"OK\",\"results\":[{\"name\":\"A\",\"name\":[\"B\"]}]}")
		<< PlacesAnswer::Unreadable << none << none << QString();
	// The escaped key equals "status" once its escape is read. The row expects it to count as a
	// repeat, so keys must be compared after unescaping.
	QTest::newRow("JSON key repeated through an escape") << QByteArray("{\"status\":\"OK\",\"st\\u0061tus\":\"OK\",\"results\":[]}")
		<< PlacesAnswer::Unreadable << none << none << QString();
	// A repeat counts only within one object. The same text in a sibling object, or as a value, is
	// accepted, so both places are kept.
	QTest::newRow("JSON keys alike in different objects, or as values") << QByteArray("{\"status\":\"OK\",\"results\":[{\"name\":\"name\"},{\"name\":\"B\"}]}")
		<< PlacesAnswer::Ok << QStringList{ QStringLiteral("name"), QStringLiteral("B") } << QStringList{ QString(), QString() } << QString();
	// Results nested many arrays deep are refused as a whole answer, not just skipped as one
	// result.
	QTest::newRow("JSON nested deeper than an answer") << QByteArray("{\"status\":\"OK\",\"results\":[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]}")
		<< PlacesAnswer::Unreadable << none << none << QString();
	QTest::newRow("JSON that is an array") << QByteArray("[{\"status\":\"OK\"}]") << PlacesAnswer::Unreadable << none << none << QString();
	// Each element of results yields one place, in order. The number 3 and the name that is an
	// array each give an empty name, and the photos given as an object give no reference. Three
	// elements give three places.
	QTest::newRow("JSON results of the wrong kinds") << QByteArray("{\"status\":\"OK\",\"results\":[3,{\"name\":[1]},{\"name\":\"B\",\"photos\":{}}]}")
		<< PlacesAnswer::Ok << QStringList{ QString(), QString(), QStringLiteral("B") } << QStringList{ QString(), QString(), QString() }
		<< QString();
	// Only the top-level status is taken, so the REQUEST_DENIED under x is ignored. Only a name
	// directly under result is taken, so Shallow is kept although Deep comes first.
	QTest::newRow("status and name beyond the result level are not taken")
		<< QByteArray("<r><status>OK</status><x><status>REQUEST_DENIED</status></x><result><a><name>Deep</name></a><name>Shallow</name></result></r>")
		<< PlacesAnswer::Ok << QStringList{ QStringLiteral("Shallow") } << QStringList{ QString() } << QString();
	// The character 0x01 is not allowed in XML 1.0, so the parser rejects the document and nothing
	// is kept.
	QTest::newRow("XML: a control character is no XML") << QByteArray("<r><status>OK</status><result><name>A\x01</name></result></r>")
		<< PlacesAnswer::Unreadable << none << none << QString();
	// The blanks around OK are trimmed. The tab, line break and spaces in the name come out as one
	// space, and the direction override is dropped, giving "Café Nord".
	QTest::newRow("XML: blanks, line breaks and a direction override in a name")
		<< QByteArray("<r><status> OK\n</status><result><name>Caf\xc3\xa9\t\n  Nord\xe2\x80\xae</name></result></r>")
		<< PlacesAnswer::Ok << QStringList{ QStringLiteral("Café Nord") } << QStringList{ QString() } << QString();
	// The two control characters come out as a single space, while the printable "[2J" stays in
	// the name.
	QTest::newRow("JSON: control characters in a name")
		<< QByteArray("{\"status\":\"OK\",\"results\":[{\"name\":\"Caf\\u00e9\\u0001\\u001b[2JNord\"}]}")
		<< PlacesAnswer::Ok << QStringList{ QStringLiteral("Café [2JNord") } << QStringList{ QString() } << QString();
	// Any document type with entities is refused before expansion, even when it is this small.
	QTest::newRow("a document type with entities") << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
		"<r><status>OK</status><result><name>&b;</name></result></r>") << PlacesAnswer::Unreadable << none << none << QString();
}

// PlacesAnswer::parse works on the body alone. The places are flattened into two lists in their
// order, so a dropped, extra or reordered place fails the comparison.
void TestPlacesAnswer::readsTheAnswer()
{
	QFETCH(QByteArray, body);
	QFETCH(PlacesAnswer::Status, status);
	QFETCH(QStringList, names);
	QFETCH(QStringList, references);
	QFETCH(QString, message);
	const PlacesAnswer answer = PlacesAnswer::parse(body);
	QCOMPARE(answer.status, status);
	QStringList gotNames, gotReferences;
	for (const PlacesAnswer::Place &place : answer.places)
	{
		gotNames.append(place.name);
		gotReferences.append(place.photoReference);
	}
	QCOMPARE(gotNames, names);
	QCOMPARE(gotReferences, references);
	QCOMPARE(answer.errorMessage, message);
}

// Only the first place's lengths are checked, which is enough because each row puts the case under
// test in its first result.
void TestPlacesAnswer::keepsItsBounds_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<PlacesAnswer::Status>("status");
	QTest::addColumn<int>("places");
	QTest::addColumn<int>("nameLength");
	QTest::addColumn<int>("referenceLength");

	// The body holds MaxPlaces + 40 results, and only the first MaxPlaces are kept. The first
	// name, "P0", is 2 characters long.
	QByteArray many("<r><status>OK</status>");
	for (int i = 0; i < PluginKit::MaxPlaces + 40; ++i)
		many += "<result><name>P" + QByteArray::number(i) + "</name></result>";
	many += "</r>";
	QTest::newRow("more places than kept") << many << PlacesAnswer::Ok << int(PluginKit::MaxPlaces) << 2 << 0;

	// A name of 5000 characters is cut to MaxPlaceNameLength, and the place itself is kept.
	const QByteArray longName = "<r><status>OK</status><result><name>" + QByteArray(5000, 'n') + "</name></result></r>";
	QTest::newRow("a name longer than shown") << longName << PlacesAnswer::Ok << 1 << int(PluginKit::MaxPlaceNameLength) << 0;

	// One character over MaxPhotoReferenceLength, the reference is dropped whole (length 0) rather
	// than cut, while its place named "A" stays.
	const QByteArray longReference = "<r><status>OK</status><result><name>A</name><photo><photo_reference>"
		+ QByteArray(PluginKit::MaxPhotoReferenceLength + 1, 'r') + "</photo_reference></photo></result></r>";
	QTest::newRow("a photo reference longer than sent") << longReference << PlacesAnswer::Ok << 1 << 1 << 0;

	// At exactly MaxPhotoReferenceLength, the reference is kept whole. With the row above, this
	// pins the bound at its edge.
	const QByteArray fitReference = "<r><status>OK</status><result><name>A</name><photo><photo_reference>"
		+ QByteArray(PluginKit::MaxPhotoReferenceLength, 'r') + "</photo_reference></photo></result></r>";
	QTest::newRow("a photo reference as long as sent") << fitReference << PlacesAnswer::Ok << 1 << 1
		<< int(PluginKit::MaxPhotoReferenceLength);

	// There are MaxPlacesDepth d elements inside r, so the deepest reaches MaxPlacesDepth + 1
	// levels. That is enough to make an answer with an OK status Unreadable.
	QByteArray deep("<r><status>OK</status>");
	for (int i = 0; i < PluginKit::MaxPlacesDepth; ++i)
		deep += "<d>";
	for (int i = 0; i < PluginKit::MaxPlacesDepth; ++i)
		deep += "</d>";
	deep += "</r>";
	QTest::newRow("nesting deeper than read") << deep << PlacesAnswer::Unreadable << 0 << 0 << 0;

	// MaxReplyNodes empty elements, added to r, status, result and name, exceed the node bound.
	// The whole answer is refused, including its one good result.
	QByteArray wide("<r><status>OK</status><result><name>A</name></result>");
	for (int i = 0; i < PluginKit::MaxReplyNodes; ++i)
		wide += "<a/>";
	wide += "</r>";
	QTest::newRow("more nodes than a reply holds") << wide << PlacesAnswer::Unreadable << 0 << 0 << 0;

	// MaxPlacesAnswerBytes spaces, plus the markup around them, put the body over the byte bound.
	// The answer is refused although its markup is valid.
	QByteArray large("<r><status>OK</status><result><name>A</name></result>");
	large += QByteArray(PluginKit::MaxPlacesAnswerBytes, ' ') + "</r>";
	QTest::newRow("an answer larger than read") << large << PlacesAnswer::Unreadable << 0 << 0 << 0;
}

// This compares only the counts and lengths; the texts are checked by readsTheAnswer.
void TestPlacesAnswer::keepsItsBounds()
{
	QFETCH(QByteArray, body);
	QFETCH(PlacesAnswer::Status, status);
	QFETCH(int, places);
	QFETCH(int, nameLength);
	QFETCH(int, referenceLength);
	const PlacesAnswer answer = PlacesAnswer::parse(body);
	QCOMPARE(answer.status, status);
	QCOMPARE(answer.places.size(), places);
	if (places > 0)
	{
		QCOMPARE(answer.places.first().name.size(), nameLength);
		QCOMPARE(answer.places.first().photoReference.size(), referenceLength);
	}
}

QTEST_GUILESS_MAIN(TestPlacesAnswer)
#include "tst_placesanswer.moc"
