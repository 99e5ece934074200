// SPDX-License-Identifier: GPL-3.0-or-later
#include "placeviewprovidergoogle.h"

#include <httprequester.h>
#include <iconstorage.h>
#include <options.h>
#include <pluginkit.h>
#include <urlencoding.h>
#include "settingsgoogleprovider.h"

// Parsed into the QUuid that pluginUuid() returns as this plug-in's identity.
#define PLACEVIEWGOOGLE_UUID "{515bb127-0d6a-49a3-9ca5-2b3fc486cfae}"

// The active key that every Places request sends. The settings page writes the same node under the
// same name, so the two strings must stay equal.
static const char *const OptionKey = "map.place.google.key";
// True while the built-in key is the chosen one. The settings page reads it to decide which radio
// button is checked.
static const char *const OptionKeyStatus = "map.place.google.keystatus";

// Id of the options dialog node that carries the key page. optionsWidgets() answers only for this
// id.
static const char *const NodeApiKey = "Map.Google.ApiKey";
// Order of the node in the options dialog, and of the page within that node.
static const int NodeOrder = 953;
static const int PageOrder = 500;

// Filled in as %1 of both URL templates.
static const char *const PlacesHost = "maps.googleapis.com";
// %1 the host, %2 the request kind, %3 and %4 latitude and longitude.
static const char *const AboutPlaceUrl = "https://%1/maps/api/place/%2/xml?location=%3,%4";
// %2 is the image width. photoPlaceUrl() appends the photo reference and the key after it,
// encoded.
static const char *const PhotoPlaceUrl = "https://%1/maps/api/place/photo?maxwidth=%2";

// The service takes radii up to 50 km; anything else asks for 1 km.
static const long RadiusMax = 50000;
static const long RadiusFallback = 1000;

// Built into the plug-in: 39 letters, digits and hyphens.
static const char *const BuiltinKey = "SltrPlaceKey-7f3c9a1e5b2d8c4f6a0e9b3d1c";

// Both pointers start null. initConnections() may find the options manager, and every request
// fails until setHttpRequester() supplies a requester.
PlaceViewProviderGoogle::PlaceViewProviderGoogle() : FOptionsManager(nullptr), FHttpRequester(nullptr)
{
}

QUuid PlaceViewProviderGoogle::pluginUuid() const
{
	return QUuid(QLatin1String(PLACEVIEWGOOGLE_UUID));
}

void PlaceViewProviderGoogle::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "PlaceViewProviderGoogle",
		QT_TRANSLATE_NOOP("PlaceViewProviderGoogle", "View photos of places From Google"),
		QT_TRANSLATE_NOOP("PlaceViewProviderGoogle", "Allows View photos of places From Google"),
		{ PLACEVIEW_UUID });
}

bool PlaceViewProviderGoogle::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	// Null when no service of that name is loaded; initSettings() checks for that before using it.
	FOptionsManager = PluginKit::findService<IOptionsManager>(APluginManager, "IOptionsManager");
	AInitOrder = 200;
	return true;
}

bool PlaceViewProviderGoogle::initSettings()
{
	// With these defaults, a fresh profile uses the built-in key and its settings page shows the
	// built-in choice.
	Options::setDefaultValue(QLatin1String(OptionKey), builtinKey());
	Options::setDefaultValue(QLatin1String(OptionKeyStatus), true);
	if (FOptionsManager)
	{
		IOptionsDialogNode node = { NodeOrder, QLatin1String(NodeApiKey), tr("Google API Key"), QStringLiteral("key16") };
		FOptionsManager->insertOptionsDialogNode(node);
		FOptionsManager->insertOptionsHolder(this);
	}
	return true;
}

QMultiMap<int, IOptionsWidget *> PlaceViewProviderGoogle::optionsWidgets(const QString &ANodeId, QWidget *AParent)
{
	QMultiMap<int, IOptionsWidget *> widgets;
	// Any other node gets an empty map. Each call makes a new page, which is owned by AParent
	// through its QWidget parent.
	if (ANodeId == QLatin1String(NodeApiKey))
		widgets.insert(PageOrder, new SettingsGoogleProvider(AParent));
	return widgets;
}

QString PlaceViewProviderGoogle::builtinKey()
{
	return QLatin1String(BuiltinKey);
}

// Every text the caller or the user supplies goes in percent-encoded, after
// the numeric placeholders are filled, so that "&", "#" or "%" in a keyword,
// a page token or a key can neither add parameters nor be taken for a
// placeholder. The kind stays one path segment the same way.
QUrl PlaceViewProviderGoogle::aboutPlaceUrl(double ALat, double ALon, long ARadius, const QString &ATypes,
                                            const QString &ARankBy, const QString &AKeyword, const QString &AKind,
                                            const QString &APageToken, const QString &ALanguage, const QString &AKey)
{
	// Coordinates keep 10 significant digits with trailing zeros dropped, so 55.75582612345
	// becomes 55.75582612.
	QString url = QString::fromLatin1(AboutPlaceUrl).arg(QLatin1String(PlacesHost), PluginKit::encodeQueryValue(AKind),
		QString::number(ALat, 'g', 10), QString::number(ALon, 'g', 10));
	// A radius of zero leaves the parameter out, 30000 stays as it is, and 75000 or -5 becomes
	// 1000.
	if (ARadius != 0)
	{
		const long radius = ARadius >= 1 && ARadius <= RadiusMax ? ARadius : RadiusFallback;
		url += QLatin1String("&radius=") + QString::number(radius);
	}
	// The references bind to the parameters, which outlive the loop. The array's order fixes the
	// order of the parameters in the URL.
	const struct { const char *name; const QString &value; } optional[] = {
		{ "&types=", ATypes },
		{ "&rankby=", ARankBy },
		{ "&keyword=", AKeyword },
		{ "&pagetoken=", APageToken },
		{ "&language=", ALanguage },
	};
	for (const auto &parameter : optional)
		if (!parameter.value.isEmpty())
			url += QLatin1String(parameter.name) + PluginKit::encodeQueryValue(parameter.value);
	// The key always comes last, after the sensor flag, whether or not any optional parameter was
	// added.
	url += QLatin1String("&sensor=false&key=") + PluginKit::encodeQueryValue(AKey);
	return QUrl(url);
}

// Only the width of ASize is sent, as maxwidth.
QUrl PlaceViewProviderGoogle::photoPlaceUrl(QSize ASize, const QString &AReference, const QString &AKey)
{
	return QUrl(QString::fromLatin1(PhotoPlaceUrl).arg(QLatin1String(PlacesHost), QString::number(ASize.width()))
		+ QLatin1String("&photoreference=") + PluginKit::encodeQueryValue(AReference)
		+ QLatin1String("&sensor=false&key=") + PluginKit::encodeQueryValue(AKey));
}

// Read at each request, so a key applied on the settings page takes effect from the next request
// on, with no restart.
static QString currentKey()
{
	return Options::node(QLatin1String(OptionKey)).value().toString();
}

bool PlaceViewProviderGoogle::getAboutPlace(double ALat, double ALon, long ARadius, QString ATypes, QString ARankBy,
                                            QString AKeyword, QString AKind, QString APageToken, QString ALanguage,
                                            QString AId)
{
	// Without a requester no request is made, and the caller gets false.
	if (!FHttpRequester)
		return false;
	const QUrl url = aboutPlaceUrl(ALat, ALon, ARadius, ATypes, ARankBy, AKeyword, AKind, APageToken, ALanguage, currentKey());
	// Returns what the requester reports for sending. The reply comes later through
	// onAboutReceived().
	return FHttpRequester->request(url, AId, this, SLOT(onAboutReceived(QByteArray,QString)));
}

bool PlaceViewProviderGoogle::getPhotoPlace(QSize ASize, QString AReference, QString AId)
{
	if (!FHttpRequester)
		return false;
	return FHttpRequester->request(photoPlaceUrl(ASize, AReference, currentKey()), AId, this,
	                               SLOT(onGetPhotoPlace(QByteArray,QString)));
}

bool PlaceViewProviderGoogle::getImage(QString AUrl, QString AId)
{
	// The address is the caller's, taken as it stands; only web addresses
	// are fetched, so a "file:" or any other scheme never reaches the
	// network layer.
	const QUrl url(AUrl);
	const QString scheme = url.scheme();
	if (!FHttpRequester || !url.isValid() || url.host().isEmpty()
	    || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
		return false;
	return FHttpRequester->request(url, AId, this, SLOT(onGetImage(QByteArray,QString)));
}

void PlaceViewProviderGoogle::setHttpRequester(HttpRequester *AHttpRequester)
{
	FHttpRequester = AHttpRequester;
}

QString PlaceViewProviderGoogle::sourceName() const
{
	return tr("Google");
}

QIcon PlaceViewProviderGoogle::sourceIcon() const
{
	return IconStorage::staticStorage(QStringLiteral("menuicons"))->getIcon(QStringLiteral("google"), 0);
}

// Each reply is passed on unchanged, together with the id the slot received.
void PlaceViewProviderGoogle::onAboutReceived(const QByteArray &AResult, const QString &AId)
{
	emit aboutPlaceReceived(AResult, AId, true);
}

void PlaceViewProviderGoogle::onGetPhotoPlace(const QByteArray &AResult, const QString &AId)
{
	emit photoPlaceReceived(AResult, AId, true);
}

void PlaceViewProviderGoogle::onGetImage(const QByteArray &AResult, const QString &AId)
{
	emit imageReceived(AResult, AId, true);
}
