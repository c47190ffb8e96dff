@echo off
rem Starts TANODRAW on the demonstration diagram.
tanodraw demo
