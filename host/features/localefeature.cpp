// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the host and the plug-ins, changed while they run: the
// default locale, which the services' requests read, and the translators,
// whose change makes every shown page translate its texts again.
#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QLocale>
#include "features.h"
#include "host.h"

static void localeScript(Host &AHost, const QJsonObject &ACommand)
{
	QString name;
	if (!commandString(AHost, ACommand, QStringLiteral("name"), name))
		return;
	// QLocale falls back to C for a name it does not know.
	const QLocale locale(name);
	if (locale == QLocale::c() && name != QLatin1String("C") && name != QLatin1String("POSIX"))
		return AHost.error(QStringLiteral("unknown locale \"%1\"").arg(name));
	QLocale::setDefault(locale);
	Translations &translations = AHost.translations();
	const int installed = translations.install(locale, translations.directory());
	// The application posts the language change to the windows; it is
	// delivered here, so that the next command sees the pages translated.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
	JsonLine event;
	event.add(QStringLiteral("event"), QStringLiteral("locale"))
	     .add(QStringLiteral("name"), locale.name())
	     .add(QStringLiteral("translations"), installed);
	if (!translations.problems().isEmpty())
		event.add(QStringLiteral("problems"), QJsonArray::fromStringList(translations.problems()));
	AHost.event(event);
}

void registerLocaleFeature(Host &, CommandRegistry &ARegistry)
{
	ARegistry.addScript(QStringLiteral("locale"), CommandHelp{ QStringLiteral(R"({"cmd":"locale","name"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Changes the language while the host runs, as a user's choice would: the translations of the locale are installed and the open pages read in it. "
			"Answers {\"event\":\"locale\",\"name\",\"translations\"}, with \"problems\" when a translation could not be read.") },
		localeScript);
}
