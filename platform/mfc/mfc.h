// All of the Internet, file and exception classes.
#pragma once

#include "platform/mfc/exception.h"
#include "platform/mfc/file.h"
#include "platform/mfc/http_connection.h"
#include "platform/mfc/internet_file.h"
#include "platform/mfc/internet_session.h"
#include "platform/mfc/url_parse.h"
