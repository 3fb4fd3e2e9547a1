/*
 * Closes the log's file on destruction, if one is open.
 */
#include "engine/scene/ErrorHandler.h"

C_ErrorHandler::~C_ErrorHandler()
{
    if (m_pFile)
        std::fclose(m_pFile);
}
