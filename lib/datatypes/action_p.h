/*
 * Defines the data behind the Action handles: a reference-counted root with virtual copying, and
 * one derived class per handle type.
 */
#pragma once

#include "datatypes/action.h"
#include "datatypes/datatypes_p.h"

namespace Trivaro {

class ActionPrivate : public QSharedData
{
public:
    /* Detaching goes through the virtual clone(), so changing an Action over shared CancelAction
       data yields a new CancelActionPrivate, not a sliced ActionPrivate. */
    TRIVARO_ROOT_PRIVATE(Action)
    TRIVARO_PRIVATE_MEMBERS(Action, TRIVARO_ACTION_PROPERTIES)
};

class CancelActionPrivate : public ActionPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(CancelAction)
};

class CheckInActionPrivate : public ActionPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(CheckInAction)
};

class DownloadActionPrivate : public ActionPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(DownloadAction)
};

class ReserveActionPrivate : public ActionPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(ReserveAction)
};

class UpdateActionPrivate : public ActionPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(UpdateAction)
};

class ViewActionPrivate : public ActionPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(ViewAction)
};

}
