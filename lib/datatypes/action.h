/*
 * Declares a family of value classes whose target and result are stored once, in the root Action,
 * while the derived classes add only their own type. A derived handle reaches its data through the
 * pointer inherited from Action, so copying it into an Action keeps the class of that data.
 * Setters give a handle data of its own before they change anything shared.
 */
#pragma once

#include "datatypes/datatypes.h"

#include <QUrl>

namespace Trivaro {

#define TRIVARO_ACTION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QUrl, target, setTarget) \
    STORED(C, QVariant, result, setResult)

class ActionPrivate;

/// Something that can be done with a booking or an organization, through the target link.
/// The kinds add no data: the class names the action.
class TRIVARO_EXPORT Action
{
    TRIVARO_GADGET(Action, TRIVARO_ACTION_PROPERTIES)
};

class CancelActionPrivate;
class TRIVARO_EXPORT CancelAction : public Action
{
    TRIVARO_DERIVED_GADGET(CancelAction, TRIVARO_NO_PROPERTIES)
};

class CheckInActionPrivate;
class TRIVARO_EXPORT CheckInAction : public Action
{
    TRIVARO_DERIVED_GADGET(CheckInAction, TRIVARO_NO_PROPERTIES)
};

class DownloadActionPrivate;
class TRIVARO_EXPORT DownloadAction : public Action
{
    TRIVARO_DERIVED_GADGET(DownloadAction, TRIVARO_NO_PROPERTIES)
};

class ReserveActionPrivate;
class TRIVARO_EXPORT ReserveAction : public Action
{
    TRIVARO_DERIVED_GADGET(ReserveAction, TRIVARO_NO_PROPERTIES)
};

class UpdateActionPrivate;
class TRIVARO_EXPORT UpdateAction : public Action
{
    TRIVARO_DERIVED_GADGET(UpdateAction, TRIVARO_NO_PROPERTIES)
};

class ViewActionPrivate;
class TRIVARO_EXPORT ViewAction : public Action
{
    TRIVARO_DERIVED_GADGET(ViewAction, TRIVARO_NO_PROPERTIES)
};

}

// A variant carries the type of the handle it was made from: for one made from a CancelAction,
// JsonLd::isA for Action is false, but JsonLd::canConvert for Action is true.
Q_DECLARE_METATYPE(Trivaro::Action)
Q_DECLARE_METATYPE(Trivaro::CancelAction)
Q_DECLARE_METATYPE(Trivaro::CheckInAction)
Q_DECLARE_METATYPE(Trivaro::DownloadAction)
Q_DECLARE_METATYPE(Trivaro::ReserveAction)
Q_DECLARE_METATYPE(Trivaro::UpdateAction)
Q_DECLARE_METATYPE(Trivaro::ViewAction)
