// SPDX-License-Identifier: GPL-3.0-or-later
// The map feature's use of the tile sources: their modes and the URL of a
// tile, with the position in the host's projection units filled in.
#include <QCoreApplication>
#include <QJsonArray>
#include <imapsource.h>
#include <mercatorcoordinates.h>
#include "features.h"
#include "host.h"

namespace {

// Builds what a source is asked with. Column, row and zoom are narrowed to the widths
// MapCoordinates holds. The Mercator x and y are the ones MercatorCoordinates::fromTile computes
// for that tile at that zoom. Callers pass tileInRange first, so the narrowing casts keep every
// value as given.
MapCoordinates tileCoordinates(qint64 AZoom, qint64 AX, qint64 AY)
{
	const MercatorCoordinates corner = MercatorCoordinates::fromTile(AX, AY, int(AZoom));
	return MapCoordinates(qint32(AX), qint32(AY), quint16(AZoom), corner.x(), corner.y());
}

// What MapCoordinates can carry: a 16-bit zoom and 32-bit columns and rows.
// Larger numbers would reach the source cut short, as another tile.
bool tileInRange(qint64 AZoom, qint64 AX, qint64 AY)
{
	// For example, a column of 4294967296 (2^32) would become 0 after the qint32 cast, so it is
	// refused. Negative columns and rows down to INT_MIN pass, but a negative zoom does not.
	return AZoom >= 0 && AZoom <= 65535 && AX >= INT_MIN && AX <= INT_MAX && AY >= INT_MIN && AY <= INT_MAX;
}

// Each mode's entry carries its name, type, icon, zoom range and Mercator type. The number of
// modes comes from the names. The type and icon lists may be shorter, and a mode past their end
// gets JSON null there instead of reading out of range.
JsonLine sourceLine(IMapSource *ASource)
{
	const QList<QString> names = ASource->getModeNames();
	const QList<int> types = ASource->getModeTypes();
	const QList<int> icons = ASource->getModeIcons();
	QList<JsonLine> modes;
	for (int i = 0; i < names.size(); ++i)
	{
		modes.append(JsonLine()
			.add(QStringLiteral("name"), names.at(i))
			.add(QStringLiteral("type"), i < types.size() ? QJsonValue(types.at(i)) : QJsonValue())
			.add(QStringLiteral("icon"), i < icons.size() ? QJsonValue(icons.at(i)) : QJsonValue())
			.add(QStringLiteral("zoomMin"), ASource->getZoomMin(i))
			.add(QStringLiteral("zoomMax"), ASource->getZoomMax(i))
			.add(QStringLiteral("mercator"), ASource->getMercatorType(i)));
	}
	return JsonLine()
		.add(QStringLiteral("source"), ASource->getSourceName())
		.add(QStringLiteral("friendly"), ASource->getFriendlyName())
		.add(QStringLiteral("icon"), ASource->getIconId())
		.add(QStringLiteral("shiftX"), double(ASource->getShiftX()))
		.add(QStringLiteral("shiftY"), double(ASource->getShiftY()))
		.add(QStringLiteral("modes"), modes);
}

// A missing source is reported once, here, as a script error. Callers only check for null and
// return without a second message.
IMapSource *findSource(Host &AHost, const QString &AName)
{
	IMapSource *source = AHost.mapSource(AName);
	if (!source)
		AHost.error(QStringLiteral("no map source \"%1\"").arg(AName));
	return source;
}

// The bounds are those of the signed char that getQuery takes, so the later static_cast keeps the
// number. For example, 200 is refused rather than reaching the source as -56. No check against the
// source's own modes is made.
bool modeIndex(Host &AHost, const QJsonObject &ACommand, qint64 &AMode)
{
	if (!commandInt(AHost, ACommand, QStringLiteral("mode"), AMode))
		return false;
	if (AMode < -128 || AMode > 127)
	{
		AHost.error(QStringLiteral("\"mode\" must lie from -128 to 127"));
		return false;
	}
	return true;
}

// The modes of a source as help lists them: "0 (Map), 1 (Hybrid)".
QString modeList(IMapSource *ASource)
{
	QStringList modes;
	const QList<QString> names = ASource->getModeNames();
	for (int i = 0; i < names.size(); ++i)
		modes.append(QStringLiteral("%1 (%2)").arg(i).arg(names.at(i)));
	return modes.join(QStringLiteral(", "));
}

// The command line checks a tile against the source's modes and their zoom
// ranges before asking the source, so that a user learns what is wrong
// rather than getting null. Scripts ask the source as it is.
int tileCli(Host &AHost, const QStringList &AArgs)
{
	const QString command = QStringLiteral("tile");
	QStringList positional;
	// The default is one URL. With --count 0 nothing is printed, allUrls stays true, and the
	// command returns 0.
	int count = 1;
	// --count may stand anywhere among the arguments. Every other argument is positional, kept in
	// its order.
	for (int i = 0; i < AArgs.size(); ++i)
	{
		if (AArgs.at(i) == QLatin1String("--count"))
		{
			if (i + 1 >= AArgs.size())
			{
				commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "--count needs a value")));
				return 2;
			}
			bool ok = false;
			// The pre-increment consumes the value so it is not also taken as positional. A
			// repeated --count keeps its last value.
			count = AArgs.at(++i).toInt(&ok);
			if (!ok || count < 0)
			{
				commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "--count needs a number of 0 or more")));
				return 2;
			}
		}
		else
		{
			positional.append(AArgs.at(i));
		}
	}
	// Exit code 2 marks malformed arguments. Checks further down that concern the source or its
	// answer return 1 instead.
	if (positional.size() != 5)
	{
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "expected SOURCE MODE ZOOM X Y [--count N]; \"seltra-host help tile\" tells more")));
		return 2;
	}
	bool okMode, okZoom, okX, okY;
	const int mode = positional.at(1).toInt(&okMode);
	// Zoom, X and Y are parsed as 64-bit so that an out-of-range number fails the range check with
	// its own message. For example, X = 3000000000 parses, then tileInRange refuses it.
	const qint64 zoom = positional.at(2).toLongLong(&okZoom);
	const qint64 x = positional.at(3).toLongLong(&okX);
	const qint64 y = positional.at(4).toLongLong(&okY);
	if (!okMode || !okZoom || !okX || !okY)
	{
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "MODE, ZOOM, X and Y must be whole numbers")));
		return 2;
	}
	if (mode < -128 || mode > 127 || !tileInRange(zoom, x, y))
	{
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "MODE must lie from -128 to 127, ZOOM from 0 to 65535, X and Y within 32 bits")));
		return 2;
	}
	IMapSource *source = AHost.mapSource(positional.at(0));
	if (!source)
	{
		QStringList names;
		// Listing the loaded sources tells the user what names are valid. With no map source
		// plug-in loaded, the list reads "none".
		for (IMapSource *known : AHost.pluginsOf<IMapSource>())
			names.append(known->getSourceName());
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "no map source \"%1\"; the sources loaded are: %2"))
		                 .arg(positional.at(0), names.isEmpty() ? hostText(QT_TRANSLATE_NOOP("seltra-host", "none")) : names.join(QStringLiteral(", "))));
		return 1;
	}
	// This also refuses a negative mode that passed the signed-char check above. The script path
	// lets such modes through.
	if (mode < 0 || mode >= source->getModeNames().size())
	{
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "map source \"%1\" has no mode %2; its modes are %3"))
		                 .arg(positional.at(0)).arg(mode).arg(modeList(source)));
		return 1;
	}
	const int zoomMin = source->getZoomMin(mode);
	const int zoomMax = source->getZoomMax(mode);
	if (zoom < zoomMin || zoom > zoomMax)
	{
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "zoom %1 is outside mode %2 (%3) of map source \"%4\", which goes from %5 to %6"))
		                 .arg(zoom).arg(mode).arg(source->getModeNames().at(mode), positional.at(0)).arg(zoomMin).arg(zoomMax));
		return 1;
	}
	// Coordinates are built once, but the source is asked again for each repetition. The printed
	// lines can therefore differ when the source varies its answer.
	const MapCoordinates coordinates = tileCoordinates(zoom, x, y);
	bool allUrls = true;
	for (int i = 0; i < count; ++i)
	{
		const QString url = source->getQuery(coordinates, static_cast<signed char>(mode));
		// One null answer makes the command return 1. Every line is still written first, null ones
		// included.
		allUrls = allUrls && !url.isNull();
		AHost.writeLine(JsonLine::toJson(JsonLine::string(url)));
	}
	if (!allUrls)
	{
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "map source \"%1\" gives no URL for this tile")).arg(positional.at(0)));
		return 1;
	}
	return 0;
}

// Checks stop at the widths MapCoordinates can hold. The mode and zoom are not checked against the
// source's own modes and ranges, and the source's answer goes back unchanged.
void tileScript(Host &AHost, const QJsonObject &ACommand)
{
	QString name;
	qint64 mode, zoom, x, y;
	// Each reader reports its own error, so returning quietly here leaves exactly one message.
	if (!commandString(AHost, ACommand, QStringLiteral("source"), name) || !modeIndex(AHost, ACommand, mode)
	    || !commandInt(AHost, ACommand, QStringLiteral("zoom"), zoom)
	    || !commandInt(AHost, ACommand, QStringLiteral("x"), x) || !commandInt(AHost, ACommand, QStringLiteral("y"), y))
		return;
	if (!tileInRange(zoom, x, y))
		return AHost.error(QStringLiteral("\"zoom\" must lie from 0 to 65535, \"x\" and \"y\" within 32 bits"));
	IMapSource *source = findSource(AHost, name);
	if (!source)
		return;
	MapCoordinates coordinates = tileCoordinates(zoom, x, y);
	qint64 mercator;
	// mercatorX and mercatorY are optional and replace the Mercator values tileCoordinates
	// computed. An absent key keeps the computed value.
	for (const QString &key : { QStringLiteral("mercatorX"), QStringLiteral("mercatorY") })
	{
		if (!ACommand.contains(key))
			continue;
		if (!commandInt(AHost, ACommand, key, mercator))
			return;
		// Each must fit an unsigned 32-bit value. For example, -1 and 4294967296 are both refused.
		if (mercator < 0 || mercator > qint64(UINT_MAX))
			return AHost.error(QStringLiteral("\"%1\" must lie from 0 to %2").arg(key).arg(UINT_MAX));
		if (key == QLatin1String("mercatorX"))
			coordinates.setMercatorX(quint32(mercator));
		else
			coordinates.setMercatorY(quint32(mercator));
	}
	AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("url"))
	                      .addString(QStringLiteral("value"), source->getQuery(coordinates, static_cast<signed char>(mode))));
}

// Unlike tileScript, the mode is not limited to the signed-char range. It is only clamped to int
// so the narrowing cannot wrap: 5000000000 becomes 2147483647. What the source answers for a mode
// it lacks is left to the source.
void zoomScript(Host &AHost, const QJsonObject &ACommand)
{
	QString name;
	qint64 mode;
	if (!commandString(AHost, ACommand, QStringLiteral("source"), name) || !commandInt(AHost, ACommand, QStringLiteral("mode"), mode))
		return;
	IMapSource *source = findSource(AHost, name);
	if (!source)
		return;
	const int index = int(qBound(qint64(INT_MIN), mode, qint64(INT_MAX)));
	AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("zoom"))
	                      .add(QStringLiteral("min"), source->getZoomMin(index))
	                      .add(QStringLiteral("max"), source->getZoomMax(index))
	                      .add(QStringLiteral("mercator"), source->getMercatorType(index)));
}

// The sample place of the demo: the centre of Moscow at zoom 10.
const int DemoZoom = 10;
const int DemoX = 619;
const int DemoY = 320;

// The first line uses %n, so the translation can pick a plural form for the number of sources.
// Then, for each source, a heading line is followed by one row per mode with the URL of the demo
// tile.
void demoTiles(Host &AHost, QTextStream &AOut)
{
	const QList<IMapSource *> sources = AHost.pluginsOf<IMapSource>();
	AOut << QCoreApplication::translate("seltra-host", "Map sources: %n; tile URLs at zoom %1, column %2, row %3",
	                                    nullptr, int(sources.size())).arg(DemoZoom).arg(DemoX).arg(DemoY)
	     << "\n\n";
	// The mode names, translated ones too, make one column across the sources.
	int nameWidth = 12;
	for (IMapSource *source : sources)
		for (const QString &name : source->getModeNames())
			nameWidth = qMax(nameWidth, int(name.size()));
	for (IMapSource *source : sources)
	{
		AOut << source->getFriendlyName() << " (" << source->getSourceName() << ")\n";
		const QList<QString> names = source->getModeNames();
		for (int mode = 0; mode < names.size(); ++mode)
		{
			const QString url = source->getQuery(tileCoordinates(DemoZoom, DemoX, DemoY), static_cast<signed char>(mode));
			// A negative field width in arg left-aligns the name and pads it to nameWidth. This
			// lines the URLs up in one column across all sources.
			AOut << QStringLiteral("  %1 %2  %3\n").arg(mode).arg(names.at(mode), -nameWidth).arg(url);
		}
	}
	AOut << "\n";
}

}

// The command-line "sources" writes sourceLine itself as each event. The script "sources" wraps it
// under a "source" key with the event "source".
void registerMapSourcesFeature(Host &, CommandRegistry &ARegistry)
{
	ARegistry.addCli(QStringLiteral("sources"), CommandHelp{ QStringLiteral(R"(sources)"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Prints one JSON line per map source: its name, friendly name, icon, shift and modes with "
			"their zoom ranges.") },
		[](Host &AHost, const QStringList &) {
			for (IMapSource *source : AHost.pluginsOf<IMapSource>())
				AHost.event(sourceLine(source));
			return 0;
		}, CommandRegistry::ReadOnly);
	ARegistry.addCli(QStringLiteral("tile"), CommandHelp{ QStringLiteral(R"(tile SOURCE MODE ZOOM X Y [--count N])"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Prints the URL of tile X, Y at ZOOM in mode MODE of map source SOURCE as a JSON string, N "
			"times (default 1), so that the servers' rotation shows. A mode the source lacks or a zoom "
			"outside the mode's range is refused.") }, tileCli, CommandRegistry::ReadOnly);
	ARegistry.addScript(QStringLiteral("tile"), CommandHelp{ QStringLiteral(R"({"cmd":"tile","source","mode","zoom","x","y"} (optional "mercatorX","mercatorY"))"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"url\",\"value\":string|null}: the source's own answer, null included.") }, tileScript);
	ARegistry.addScript(QStringLiteral("zoom"), CommandHelp{ QStringLiteral(R"({"cmd":"zoom","source","mode"})"),
		QT_TRANSLATE_NOOP("seltra-host", "Answers {\"event\":\"zoom\",\"min\",\"max\",\"mercator\"}.") }, zoomScript);
	ARegistry.addScript(QStringLiteral("sources"), CommandHelp{ QStringLiteral(R"({"cmd":"sources"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"source\",\"source\":{...}} per map source.") }, [](Host &AHost, const QJsonObject &) {
		for (IMapSource *source : AHost.pluginsOf<IMapSource>())
			AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("source")).add(QStringLiteral("source"), sourceLine(source)));
	});
	ARegistry.addDemo(10, demoTiles);
}
