// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt plug-in for the host's tests only, made for some other application:
// its root object is no IPlugin.
#include <QObject>

class ForeignPlugin : public QObject
{
	Q_OBJECT
	Q_PLUGIN_METADATA(IID "Elsewhere.IExtension/1.0")
};

#include "foreignplugin.moc"
